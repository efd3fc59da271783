/*
 * Keeps one FieldTally per field, indexed by the field's enum value, and add updates it from each
 * placement's differing fields.
 */
#include <quillmere/bake_diff/field_summary.hpp>

#include <algorithm>

namespace quillmere_bake_diff {

void FieldSummary::add(const PlacementDifference& placement) {
    for (const auto& field : placement.fields) {
        // The field's enum value indexes fields_ directly.
        FieldTally& tally = fields_[static_cast<std::size_t>(field.field)];
        ++tally.placements;
        // Non-float fields count only placements; they have no distance.
        if (!is_float_field(field.field)) continue;
        if (!field.ulps) {
            ++tally.without_distance;
            continue;
        }
        // A tally starts with no least or most value, so the first distance sets both; distances
        // of 5 then 2 give least 2 and most 5.
        tally.least_ulps = tally.least_ulps ? std::min(*tally.least_ulps, *field.ulps) : *field.ulps;
        tally.most_ulps = tally.most_ulps ? std::max(*tally.most_ulps, *field.ulps) : *field.ulps;
    }
}

// True when no field has recorded any placement, including before any add.
bool FieldSummary::empty() const noexcept {
    return std::all_of(fields_.begin(), fields_.end(), [](const FieldTally& tally) { return tally.placements == 0; });
}

}  // namespace quillmere_bake_diff
