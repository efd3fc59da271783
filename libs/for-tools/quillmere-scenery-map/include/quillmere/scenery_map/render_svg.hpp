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

// Who sees the SVG. A browser gets a tooltip on every mark and the terrain
// at up to 2 pixels a metre, to zoom into. A picture rendered at
// `picture_pixels_per_metre` (render_png) gets neither: the marks of one
// model or drop reason in a landblock are one shape, and the terrain is
// drawn at the picture's own resolution, so a renderer holds a few thousand
// shapes and one image the picture's size instead of one shape per object.
struct SvgViewer {
    double picture_pixels_per_metre = 0;  // 0: a browser

    [[nodiscard]] bool picture() const noexcept { return picture_pixels_per_metre > 0; }
};

// The map as a self-contained SVG document (no scripts, no outside
// resources), north up: the terrain as one embedded PNG image (each cell the
// height model's two triangles, shaded by height), roads as lines between
// neighbouring road vertices, landblock borders and ids, building
// footprints, one element of class "placement" per placed object (its
// model's box, scaled and turned by its heading, with a tick showing the
// heading, coloured by model, with a tooltip), the dropped objects when
// collected (a shape and colour per reason), a legend and a scale bar.
// `caption` names the landblocks in the legend; `viewer` says who sees it.
// Fails only when the terrain image cannot be made.
[[nodiscard]] std::expected<std::string, quillmere_common::ContextError> render_svg(const MapData& map,
                                                                                    const std::string& caption,
                                                                                    SvgViewer viewer = {});

}  // namespace quillmere_scenery_map
