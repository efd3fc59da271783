/*
 * Finds the fields that differ with a recursive Walk over two JSON values: objects recurse by key,
 * arrays by index, and anything else is compared as a leaf by same_leaf. Every difference is
 * appended to one shared vector in visiting order, and each path is built as the walk descends.
 * as_float decides whether two differing floats also get an ulp distance.
 */
#include <quillmere/archive_diff/field_changes.hpp>

#include <quillmere/common/float_distance.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <string_view>

namespace quillmere_archive_diff {

namespace {

// The float `value` stands for, when it is the JSON of one (see the header).
std::optional<float> as_float(double value) {
    // First test: the value is exactly a float widened to double. For example, 0.5 narrows and
    // widens back to the same bits.
    const auto narrowed = static_cast<float>(value);
    if (std::bit_cast<std::uint64_t>(static_cast<double>(narrowed)) == std::bit_cast<std::uint64_t>(value)) {
        return narrowed;
    }
    // Second test: the value is the double that the float's shortest text reads as. For example,
    // 0.1 narrows to a float whose shortest text is "0.1", and that text reads back as the same
    // double, so it counts as that float. A double needing more digits than a float holds fails
    // both tests.
    char text[32];
    const char* const end = std::to_chars(text, text + sizeof text, narrowed).ptr;
    double shortest = 0.0;
    std::from_chars(text, end, shortest);
    if (std::bit_cast<std::uint64_t>(shortest) == std::bit_cast<std::uint64_t>(value)) return narrowed;
    return std::nullopt;
}

bool same_leaf(const Json& a, const Json& b) {
    // Values of different JSON types always differ, so 1 and 1.0 differ; nlohmann also keeps
    // signed and unsigned integers as distinct types.
    if (a.type() != b.type()) return false;
    if (a.is_number_float()) {
        // Compared by bits: 0.0 and -0.0 differ, while two NaNs with the same bits count as equal.
        return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
    }
    return a == b;
}

class Walk {
public:
    Walk(std::vector<FieldChange>& changes, std::string_view derived_suffix)
        : changes_(changes), derived_suffix_(derived_suffix) {}

    void compare(const Json& a, const Json& b, const std::string& path) {
        if (a.is_object() && b.is_object()) return compare_objects(a, b, path);
        if (a.is_array() && b.is_array()) return compare_arrays(a, b, path);
        if (same_leaf(a, b)) return;
        // Either a changed leaf or two values of different shape, such as an object against a
        // number, reported whole with both sides.
        FieldChange change{path, a, b, std::nullopt};
        if (a.is_number_float() && b.is_number_float()) {
            const auto fa = as_float(a.get<double>());
            const auto fb = as_float(b.get<double>());
            // ulps is set only when both sides pass as floats; otherwise it stays empty.
            if (fa && fb) change.ulps = quillmere_common::ulp_distance(*fa, *fb);
        }
        changes_.push_back(std::move(change));
    }

private:
    static std::string member_path(const std::string& path, std::string_view key) {
        // At the root the path is empty, so a top-level member gets no leading dot.
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }

    void compare_objects(const Json& a, const Json& b, const std::string& path) {
        // The members of a come first, in a's order, so changes follow the old record's member
        // order; members that only b has come after, in b's order.
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (derived(it.key())) continue;
            const auto other = b.find(it.key());
            if (other == b.end()) {
                changes_.push_back({member_path(path, it.key()), *it, std::nullopt, std::nullopt});
            } else {
                compare(*it, *other, member_path(path, it.key()));
            }
        }
        for (auto it = b.begin(); it != b.end(); ++it) {
            if (!derived(it.key()) && !a.contains(it.key()))
                changes_.push_back({member_path(path, it.key()), std::nullopt, *it, std::nullopt});
        }
    }

    // At most one of the two tail loops runs, since common is the shorter length. For example,
    // lengths 5 and 3 compare [0] to [2], then report [3] and [4] as removed.
    void compare_arrays(const Json& a, const Json& b, const std::string& path) {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) compare(a[i], b[i], element_path(path, i));
        for (std::size_t i = common; i < a.size(); ++i) {
            changes_.push_back({element_path(path, i), a[i], std::nullopt, std::nullopt});
        }
        for (std::size_t i = common; i < b.size(); ++i) {
            changes_.push_back({element_path(path, i), std::nullopt, b[i], std::nullopt});
        }
    }

    // At the root this yields just "[i]".
    static std::string element_path(const std::string& path, std::size_t index) {
        return path + "[" + std::to_string(index) + "]";
    }

    [[nodiscard]] bool derived(std::string_view key) const {
        // An empty suffix would match every key, hence the guard.
        return !derived_suffix_.empty() && key.ends_with(derived_suffix_);
    }

    std::vector<FieldChange>& changes_;
    std::string_view derived_suffix_;
};

}  // namespace

std::vector<FieldChange> field_changes(const Json& old_record, const Json& new_record,
                                       std::string_view derived_suffix) {
    std::vector<FieldChange> changes;
    // The Walk holds only a reference to changes, so the vector is complete once compare returns.
    Walk(changes, derived_suffix).compare(old_record, new_record, "");
    return changes;
}

}  // namespace quillmere_archive_diff
