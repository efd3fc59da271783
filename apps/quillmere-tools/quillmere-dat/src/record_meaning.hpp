#pragma once

#include "json_text.hpp"

#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>

#include <optional>
#include <string_view>

// What some raw values mean, for people reading dump's JSON. Each meaning
// is a member of its own, right after the raw field it explains and named
// after it with meaning_suffix ("terrain" then "terrain_meaning"): the raw
// field keeps its name and value, so a reader that turns the JSON back into
// records finds every field where it was and skips the members whose names
// end in the suffix.
//
// - A landblock's terrain words: per vertex (in the words' order), its
//   column and row, terrain type index, scenery index and road bits:
//   {"x":0,"y":0,"type":3,"scenery":5,"road":0}.
// - The region's land_params: the same eight values, the ones that hold
//   f32 bits as their float numbers (json_number), the others unchanged.
namespace quillmere_dat_tool {

inline constexpr std::string_view meaning_suffix = "_meaning";

// The meaning of `record`'s field `field`, when it has one beyond its value.
std::optional<Json> field_meaning(const quillmere_dat::landblock::CellLandblock& record, std::string_view field);
std::optional<Json> field_meaning(const quillmere_dat::file_type::region::Region& record, std::string_view field);

template <typename Record>
std::optional<Json> field_meaning(const Record&, std::string_view) {
    return std::nullopt;
}

}  // namespace quillmere_dat_tool
