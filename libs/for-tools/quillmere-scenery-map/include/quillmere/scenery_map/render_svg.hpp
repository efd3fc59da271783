#pragma once

#include <quillmere/scenery_map/map_data.hpp>

#include <quillmere/scenery_bake/height.hpp>

#include <quillmere/common/context_error.hpp>

#include <cstddef>
#include <expected>
#include <string>

namespace quillmere_scenery_map {

// The diagonal the triangle height model splits a cell along.
using quillmere_scenery_bake::height::cell_split_rising;

// A placed object's marker is at least this many units (metres) on each
// side, so the smallest models still show at the map's own size.
inline constexpr double smallest_marker = 4.0;

// Up to this many dropped objects in a map, each is an element of its own
// with a tooltip; above it (a few hundred landblocks of a crowded world) the
// shapes of each reason are one path, which a browser draws in a fraction
// of the time.
inline constexpr std::size_t most_drops_with_tooltips = 50000;

// The map as a self-contained SVG document (no scripts, no outside
// resources), north up: the terrain as one embedded PNG image (each cell the
// height model's two triangles, shaded by height), roads as lines between
// neighbouring road vertices, landblock borders and ids, building
// footprints, one element of class "placement" per placed object (its
// model's box, scaled and turned by its heading, with a tick showing the
// heading, coloured by model, with a tooltip), the dropped objects when
// collected (a shape and colour per reason), a legend and a scale bar.
// `caption` names the landblocks in the legend. Fails only when the terrain
// image cannot be made.
[[nodiscard]] std::expected<std::string, quillmere_common::ContextError> render_svg(const MapData& map,
                                                                                    const std::string& caption);

}  // namespace quillmere_scenery_map
