#pragma once

#include <quillmere/bake_diff/bake_comparison.hpp>

#include <string>

// How scenery-diff reports: as text for people, or as JSON Lines for
// scripts, with the same content.
//
// Text: a landblock that differs, then each of its placements that differ,
// then the fields that differ with both values and how many floats apart
// they are:
//
//     landblock A9B4 differs: 54 lines in A, 53 in B
//       changed: model 0x02000107, vertex (0, 5), object 1 (A line 17, B line 17)
//         z: A 363.612793, B 363.612823 (1 ulp)
//       only in A: model 0x01000A2C, vertex (3, 4), object 0 at x 15.488367, y 96.467247 (A line 23)
//     landblock A9B5 is only in A: 12 lines
//
// and at the end a summary of the landblocks and placements.
//
// JSON Lines: an object per landblock ({"type":"landblock",...}), per
// placement ({"type":"placement",...}) and the summary
// ({"type":"summary",...}), each on its own line.
namespace quillmere_bake_diff {

[[nodiscard]] std::string landblock_text(const LandblockComparison& comparison);

// One differing field: "z: A 363.612793, B 363.612823 (1 ulp)".
[[nodiscard]] std::string field_text(const FieldDifference& field);
[[nodiscard]] std::string summary_text(const ComparisonSummary& summary);

[[nodiscard]] std::string landblock_json(const LandblockComparison& comparison);
[[nodiscard]] std::string summary_json(const ComparisonSummary& summary);

// `text` as a JSON string, quotes included.
[[nodiscard]] std::string json_string(std::string_view text);

}  // namespace quillmere_bake_diff
