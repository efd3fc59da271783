#pragma once

#include <quillmere/bake_diff/bake_comparison.hpp>

#include <cstddef>
#include <optional>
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
// and at the end a summary of the landblocks and placements, the fields the
// changed placements differ in, and what to run next.
//
// JSON Lines: an object per landblock ({"type":"landblock",...}), per
// placement ({"type":"placement",...}) and the summary
// ({"type":"summary",...}), each on its own line.
namespace quillmere_bake_diff {

// How many placements a report still shows (`--limit N`); the landblocks
// are all reported, and the summary counts every placement.
class PlacementLimit {
public:
    PlacementLimit() = default;  // no limit
    explicit PlacementLimit(std::size_t most) : left_(most) {}

    // Whether the next placement is shown; one not shown is counted.
    bool take() noexcept;
    [[nodiscard]] std::size_t not_shown() const noexcept { return not_shown_; }

private:
    std::optional<std::size_t> left_;
    std::size_t not_shown_ = 0;
};

[[nodiscard]] std::string landblock_text(const LandblockComparison& comparison);
[[nodiscard]] std::string landblock_text(const LandblockComparison& comparison, PlacementLimit& limit);

// One differing field: "z: A 363.612793, B 363.612823 (1 ulp)".
[[nodiscard]] std::string field_text(const FieldDifference& field);
// `placements_not_shown`: those a PlacementLimit left out.
[[nodiscard]] std::string summary_text(const ComparisonSummary& summary, std::size_t placements_not_shown = 0);

[[nodiscard]] std::string landblock_json(const LandblockComparison& comparison);
[[nodiscard]] std::string landblock_json(const LandblockComparison& comparison, PlacementLimit& limit);
[[nodiscard]] std::string summary_json(const ComparisonSummary& summary, std::size_t placements_not_shown = 0);

// `text` as a JSON string, quotes included.
[[nodiscard]] std::string json_string(std::string_view text);

}  // namespace quillmere_bake_diff
