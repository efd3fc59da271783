#pragma once

#include <quillmere/bake_diff/bake_comparison.hpp>

#include <string>

// The parts of the report's summary that answer what comes next: which
// fields the changes amount to, and what to run to see more.
namespace quillmere_bake_diff {

// "fields that differ in the changed placements:" and a line per field:
//
//     fields that differ in the changed placements:
//       qw: 1 placement, 33 ulps
//       qz: 3 placements, 16 to 269 ulps
//
// nothing when no field differs.
[[nodiscard]] std::string fields_text(const FieldSummary& fields);

// [{"field":"qz","placements":3,"least_ulps":16,"most_ulps":269,"without_distance":0},...]
[[nodiscard]] std::string fields_json(const FieldSummary& fields);

// For landblocks on both sides that differ: after a comparison of hashes,
// the landblocks to bake into folders on both sides (as ranges, see
// landblock_ranges_text); then the decision trace of the first of them.
// When only the fields the math functions compute differ (headings and
// scales), the trace is suggested in both math modes, the usual cause.
[[nodiscard]] std::string next_steps_text(const ComparisonSummary& summary);

}  // namespace quillmere_bake_diff
