#pragma once

#include <quillmere/scenery_format/placement_fields.hpp>

#include <quillmere/scenery_bake/baker.hpp>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

// A placement line read back: each field's text as written and the values
// that identify the placement. Lines from this baker have their fields in
// one order without spaces; lines from elsewhere (another implementation of
// the baker) may order and space them as JSON allows, and are read the same.
namespace quillmere_scenery_format {

// What identifies a placement within its landblock: the vertex whose scene
// grew it, its index in that scene, and its model.
struct PlacementKey {
    std::uint32_t source_cell_x = 0;
    std::uint32_t source_cell_y = 0;
    std::uint32_t source_obj_idx = 0;
    std::uint32_t obj_id = 0;

    friend auto operator<=>(const PlacementKey&, const PlacementKey&) = default;
};

struct PlacementRecord {
    std::array<std::string_view, field_count> text;      // each value as written; obj_id without its quotes
    quillmere_scenery_bake::SceneryPlacement placement;  // the values read
    PlacementKey key;

    // The value of a coordinate field.
    [[nodiscard]] float coordinate(Field field) const noexcept;
};

// The placement the record describes.
[[nodiscard]] inline quillmere_scenery_bake::SceneryPlacement placement_of(const PlacementRecord& record) noexcept {
    return record.placement;
}

// A placement line longer than this is not one (they are about 200 bytes).
inline constexpr std::size_t longest_placement_line = 4096;

// Reads `line` (without its line feed). The record's texts point into
// `line`. A line that is not a placement's JSON object with each of the
// twelve fields once fails with the reason, for the caller to place: "no
// field \"scale\"", "'1.5.0' is not a float for \"x\"", ...
[[nodiscard]] std::expected<PlacementRecord, std::string> parse_placement_line(std::string_view line);

}  // namespace quillmere_scenery_format
