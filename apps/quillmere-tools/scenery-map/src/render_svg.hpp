#pragma once

#include "map_data.hpp"

#include <quillmere/scenery_bake/height.hpp>

#include <string>

namespace scenery_map {

// The diagonal the triangle height model splits a cell along.
using quillmere_scenery_bake::height::cell_split_rising;

// The map as a self-contained SVG document (no scripts, no outside
// resources), north up: terrain cells shaded by height as the baker's two
// triangles each, their diagonals, road vertices, landblock borders and ids,
// building footprints, one element of class "placement" per placed object
// (its model's box, scaled and turned by its heading, coloured by model id,
// with a tooltip), the dropped objects when collected, a legend and a scale
// bar. `caption` names the landblocks in the legend.
[[nodiscard]] std::string render_svg(const MapData& map, const std::string& caption);

}  // namespace scenery_map
