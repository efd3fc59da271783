/*
 * Maps record kinds to the names of summary groups, and builds the kind rule for one archive or
 * for a merged pair of versions.
 */
#include <quillmere/archive_diff/record_kind.hpp>

#include <quillmere/dat/file_ids.hpp>

#include <array>

namespace quillmere_archive_diff {

namespace {

// In the order of RecordKind.
constexpr std::array<std::string_view, 6> groups = {"regions",          "terrain", "objects",
                                                    "graphics objects", "setups",  "scenes"};

}  // namespace

std::string_view kind_group(std::optional<RecordKind> kind) noexcept {
    // The enum's value indexes groups directly, so the array must stay in RecordKind's order.
    return kind ? groups[static_cast<std::size_t>(*kind)] : "other";
}

KindRule KindRule::of(const quillmere_dat::DatDatabase& archive) {
    KindRule rule;
    // When the region-based rule cannot be built, this falls back to the id-only rule with true
    // and marks the region undecodable, instead of failing.
    if (auto kinds = quillmere_dat::RecordKinds::of_archive(archive, "decode the region")) {
        rule.kinds_ = std::move(*kinds);
    } else {
        rule.kinds_ = quillmere_dat::RecordKinds::by_id_only(true);
        rule.region_undecodable_ = true;
    }
    return rule;
}

void KindRule::merge(const KindRule& other) {
    kinds_.merge(other.kinds_);
    // Undecodability sticks: once either version had it, the merged rule reports it.
    region_undecodable_ = region_undecodable_ || other.region_undecodable_;
}

}  // namespace quillmere_archive_diff
