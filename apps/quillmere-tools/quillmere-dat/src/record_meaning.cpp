/*
 * Supplies the extra "_meaning" JSON for two fields: a CellLandblock's terrain words and a
 * Region's land_params. record_value calls field_meaning after every field. For any other field
 * name, and for other record types through the generic template, the result is nullopt and nothing
 * extra is printed.
 */
#include "record_meaning.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace quillmere_dat_tool {

namespace landblock = quillmere_dat::landblock;
namespace region = quillmere_dat::file_type::region;

std::optional<Json> field_meaning(const landblock::CellLandblock& record, std::string_view field) {
    if (field != "terrain") return std::nullopt;
    Json vertices = Json::array();
    // With N vertices per side, word i is at x = i / N and y = i % N. For example, word N + 1 is x
    // 1, y 1. Type, scenery and road are each taken from the word by their landblock helpers.
    for (std::size_t i = 0; i < record.terrain.size(); ++i) {
        const std::uint16_t word = record.terrain[i];
        vertices.push_back(JsonObject{}
                               .add("x", i / landblock::vertices_per_side)
                               .add("y", i % landblock::vertices_per_side)
                               .add("type", landblock::terrain_type_index(word))
                               .add("scenery", landblock::scenery_index(word))
                               .add("road", landblock::road_bits(word))
                               .take());
    }
    return vertices;
}

std::optional<Json> field_meaning(const region::Region& record, std::string_view field) {
    if (field != "land_params") return std::nullopt;
    Json values = Json::array();
    for (std::size_t i = 0; i < record.land_params.size(); ++i) {
        // A linear search of land_param_floats for the index decides whether the stored value
        // holds float bits.
        const bool is_float =
            std::find(region::land_param_floats.begin(), region::land_param_floats.end(), i) !=
            region::land_param_floats.end();
        // bit_cast reinterprets the stored bits as an f32 rather than converting the integer's
        // value; indexes not in the list stay raw integers.
        values.push_back(is_float ? json_number(std::bit_cast<float>(record.land_params[i]))
                                  : Json(record.land_params[i]));
    }
    return values;
}

}  // namespace quillmere_dat_tool
