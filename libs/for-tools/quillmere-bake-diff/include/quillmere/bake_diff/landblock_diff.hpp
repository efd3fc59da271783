#pragma once

#include <quillmere/scenery_format/placement_record.hpp>

#include <quillmere/common/context_error.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Two versions of one landblock's file, placement by placement.
namespace quillmere_bake_diff {

using quillmere_common::ContextError;
using quillmere_scenery_format::Field;
using quillmere_scenery_format::PlacementKey;
using quillmere_scenery_format::PlacementRecord;

// The largest landblock file compared placement by placement (a landblock
// of the most crowded generated world holds 48 MB of lines).
inline constexpr std::uint64_t most_compared_file_bytes = std::uint64_t{256} << 20;

// A field whose text differs between the two versions of a placement.
struct FieldDifference {
    Field field = Field::obj_id;
    std::string a;
    std::string b;
    // For a float field whose two texts read as numbers: how many floats
    // apart they are (see ulp_distance); 0 when only their texts differ.
    std::optional<std::uint64_t> ulps;

    friend bool operator==(const FieldDifference&, const FieldDifference&) = default;
};

enum class PlacementChange : std::uint8_t {
    changed,    // in both, with lines that differ
    moved,      // in both with the same line, but not in the order of the others
    only_in_a,
    only_in_b,
};

[[nodiscard]] std::string_view change_name(PlacementChange change) noexcept;  // "changed", "only in A", ...

struct PlacementDifference {
    PlacementChange change = PlacementChange::changed;
    std::size_t a_line = 0;  // from 1; 0 when the placement is only in B
    std::size_t b_line = 0;  // 0 when it is only in A
    PlacementKey key;
    std::string a_text;  // its line in A, without the line feed; empty when only in B
    std::string b_text;
    std::vector<FieldDifference> fields;  // of a change, in the lines' field order
    bool moved = false;                   // a change that also left the others' order
};

struct LandblockDiff {
    std::size_t a_lines = 0;
    std::size_t b_lines = 0;
    // In the order of A's lines; a placement only in B comes just before
    // the A line of the next placement in B that kept its order (after the
    // placements only in A there, as a line diff lists removals first).
    std::vector<PlacementDifference> placements;
    bool a_ends_with_line_feed = true;  // or is empty
    bool b_ends_with_line_feed = true;
};

// Compares a landblock's file in A with its file in B: placements are
// matched by their key (source vertex, object index, model), the first with
// a key in A to the first with that key in B and so on. Placements whose
// lines are the same and keep the order of the others are left out. A line
// that is not a placement fails with "{name} line N: {why}".
[[nodiscard]] std::expected<LandblockDiff, ContextError> diff_landblock(std::string_view a, std::string_view b,
                                                                         const std::string& a_name,
                                                                         const std::string& b_name);

// A placement line's fields whose texts differ, each with its distance in
// floats where it has one. Both lines must be placement lines.
[[nodiscard]] std::vector<FieldDifference> field_differences(const PlacementRecord& a, const PlacementRecord& b);

}  // namespace quillmere_bake_diff
