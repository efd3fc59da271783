#include <quillmere/bake_diff/landblock_diff.hpp>

#include <quillmere/common/float_distance.hpp>

#include <quillmere/common/try.hpp>

#include <algorithm>
#include <tuple>

namespace quillmere_bake_diff {

using quillmere_common::ulp_distance;

namespace {

// A file's lines, each with its placement's key; the line itself is read
// again only where its match differs.
struct Line {
    std::string_view text;
    PlacementKey key;
};

std::expected<std::vector<Line>, ContextError> read_lines(std::string_view content, const std::string& name) {
    std::vector<Line> lines;
    lines.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
    while (!content.empty()) {
        const auto feed = content.find('\n');
        const std::string_view text = content.substr(0, feed);
        content.remove_prefix(feed == std::string_view::npos ? content.size() : feed + 1);
        const auto record = quillmere_scenery_format::parse_placement_line(text);
        if (!record) {
            return std::unexpected(
                ContextError(name + " line " + std::to_string(lines.size() + 1) + ": " + record.error()));
        }
        lines.push_back({text, record->key});
    }
    return lines;
}

// The line indices of `lines` in key order, equal keys in line order.
std::vector<std::size_t> by_key(const std::vector<Line>& lines) {
    std::vector<std::size_t> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return lines[x].key < lines[y].key; });
    return order;
}

// Of a sequence, the members of one longest strictly increasing
// subsequence: the pairs that kept their order.
std::vector<bool> longest_increasing(const std::vector<std::size_t>& values) {
    std::vector<std::size_t> tails;  // indices into values: the smallest tail of each length
    std::vector<std::size_t> before(values.size(), static_cast<std::size_t>(-1));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                         [&](std::size_t tail, std::size_t value) { return values[tail] < value; });
        if (at != tails.begin()) before[i] = *(at - 1);
        if (at == tails.end()) {
            tails.push_back(i);
        } else {
            *at = i;
        }
    }
    std::vector<bool> kept(values.size(), false);
    for (std::size_t i = tails.empty() ? static_cast<std::size_t>(-1) : tails.back(); i != static_cast<std::size_t>(-1);
         i = before[i]) {
        kept[i] = true;
    }
    return kept;
}

bool ends_with_line_feed(std::string_view content) { return content.empty() || content.back() == '\n'; }

}  // namespace

std::string_view change_name(PlacementChange change) noexcept {
    switch (change) {
        case PlacementChange::changed: return "changed";
        case PlacementChange::moved: return "moved";
        case PlacementChange::only_in_a: return "only in A";
        case PlacementChange::only_in_b: return "only in B";
    }
    return "changed";
}

std::vector<FieldDifference> field_differences(const PlacementRecord& a, const PlacementRecord& b) {
    std::vector<FieldDifference> fields;
    for (std::size_t i = 0; i < quillmere_scenery_format::field_count; ++i) {
        if (a.text[i] == b.text[i]) continue;
        const auto field = static_cast<Field>(i);
        FieldDifference difference{field, std::string(a.text[i]), std::string(b.text[i]), std::nullopt};
        if (is_float_field(field)) difference.ulps = ulp_distance(a.coordinate(field), b.coordinate(field));
        fields.push_back(std::move(difference));
    }
    return fields;
}

std::expected<LandblockDiff, ContextError> diff_landblock(std::string_view a, std::string_view b,
                                                           const std::string& a_name, const std::string& b_name) {
    const std::vector<Line> a_lines = QM_TRY(read_lines(a, a_name));
    const std::vector<Line> b_lines = QM_TRY(read_lines(b, b_name));

    LandblockDiff diff;
    diff.a_lines = a_lines.size();
    diff.b_lines = b_lines.size();
    diff.a_ends_with_line_feed = ends_with_line_feed(a);
    diff.b_ends_with_line_feed = ends_with_line_feed(b);

    // Match equal keys in turn: walk both files in key order together.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> match_of_a(a_lines.size(), none);
    std::vector<std::size_t> match_of_b(b_lines.size(), none);
    const auto a_order = by_key(a_lines);
    const auto b_order = by_key(b_lines);
    for (std::size_t i = 0, j = 0; i < a_order.size() && j < b_order.size();) {
        const PlacementKey& a_key = a_lines[a_order[i]].key;
        const PlacementKey& b_key = b_lines[b_order[j]].key;
        if (a_key < b_key) {
            ++i;
        } else if (b_key < a_key) {
            ++j;
        } else {
            match_of_a[a_order[i]] = b_order[j];
            match_of_b[b_order[j]] = a_order[i];
            ++i;
            ++j;
        }
    }

    // The matched pairs in A's order; those off the longest run in order in
    // B have moved.
    std::vector<std::size_t> matched_a;
    std::vector<std::size_t> b_positions;
    for (std::size_t i = 0; i < match_of_a.size(); ++i) {
        if (match_of_a[i] == none) continue;
        matched_a.push_back(i);
        b_positions.push_back(match_of_a[i]);
    }
    const auto kept = longest_increasing(b_positions);
    std::vector<bool> a_kept(a_lines.size(), false);
    for (std::size_t k = 0; k < matched_a.size(); ++k) a_kept[matched_a[k]] = kept[k];

    // Sorted by A line, then B line.
    struct Ranked {
        std::size_t a_rank;  // twice the A line; odd for a placement only in B, placed after A line a_rank / 2
        std::size_t b_line;
        PlacementDifference difference;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < a_lines.size(); ++i) {
        const Line& line = a_lines[i];
        PlacementDifference difference;
        difference.a_line = i + 1;
        difference.key = line.key;
        difference.a_text = std::string(line.text);
        if (match_of_a[i] == none) {
            difference.change = PlacementChange::only_in_a;
        } else {
            const Line& other = b_lines[match_of_a[i]];
            const bool same_text = line.text == other.text;
            if (same_text && a_kept[i]) continue;
            difference.b_line = match_of_a[i] + 1;
            difference.b_text = std::string(other.text);
            difference.moved = !a_kept[i];
            if (same_text) {
                difference.change = PlacementChange::moved;
            } else {
                difference.change = PlacementChange::changed;
                // Both lines were read once already.
                difference.fields = field_differences(*quillmere_scenery_format::parse_placement_line(line.text),
                                                      *quillmere_scenery_format::parse_placement_line(other.text));
            }
        }
        ranked.push_back({2 * (i + 1), difference.b_line, std::move(difference)});
    }
    // A placement only in B goes after the A lines that come before the next
    // placement in B that kept its order: removals before additions, as in
    // a line diff.
    std::size_t pending = ranked.size();  // the first B-only placement not yet placed
    for (std::size_t j = 0; j < b_lines.size(); ++j) {
        if (match_of_b[j] != none) {
            if (!a_kept[match_of_b[j]]) continue;
            for (; pending < ranked.size(); ++pending) ranked[pending].a_rank = 2 * (match_of_b[j] + 1) - 1;
            continue;
        }
        PlacementDifference difference;
        difference.change = PlacementChange::only_in_b;
        difference.b_line = j + 1;
        difference.key = b_lines[j].key;
        difference.b_text = std::string(b_lines[j].text);
        ranked.push_back({2 * a_lines.size() + 1, j + 1, std::move(difference)});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& x, const Ranked& y) {
        return std::tie(x.a_rank, x.b_line) < std::tie(y.a_rank, y.b_line);
    });
    diff.placements.reserve(ranked.size());
    for (auto& entry : ranked) diff.placements.push_back(std::move(entry.difference));
    return diff;
}

}  // namespace quillmere_bake_diff
