#pragma once

#include <quillmere/scenery_map/map_data.hpp>

#include <quillmere/common/context_error.hpp>

#include <cstdint>
#include <expected>
#include <string>
#include <span>
#include <vector>

// The map's terrain as one picture: a browser draws a single image much
// faster than a polygon per triangle.
namespace quillmere_scenery_map {

// The rectangle of landblocks a map covers; landblock 0000 alone for a map
// without landblocks.
struct MapGrid {
    unsigned x_first = 0;
    unsigned x_last = 0;
    unsigned y_first = 0;
    unsigned y_last = 0;

    [[nodiscard]] unsigned columns() const { return x_last - x_first + 1; }
    [[nodiscard]] unsigned rows() const { return y_last - y_first + 1; }
};
[[nodiscard]] MapGrid map_grid(const MapData& map);

// Whether a map draws `landblocks` (ascending) side by side in rows, in
// landblock order, rather than where they lie in the world: when they are
// scattered, their rectangle holding more than four times as many
// landblocks as they are.
[[nodiscard]] bool drawn_side_by_side(std::span<const std::uint16_t> landblocks);
// The landblock places the map's page holds: its rectangle's, or its rows'
// when side by side (ceil(sqrt(n)) to a row).
[[nodiscard]] std::size_t map_places(std::span<const std::uint16_t> landblocks);
// The row length of a side-by-side map of `count` landblocks.
[[nodiscard]] unsigned side_by_side_columns(std::size_t count);

// The lowest and highest finite terrain vertex of a map (both 0 without
// terrain).
struct HeightRange {
    double low = 0;
    double high = 0;

    [[nodiscard]] double fraction(double h) const { return high > low ? (h - low) / (high - low) : 0.5; }
};
[[nodiscard]] HeightRange height_range(const MapData& map);

// The terrain of a map's rectangle, `pixels_per_cell` pixels to a cell side,
// north up. Each cell is split along the height model's diagonal into two
// triangles, each in the colour of its mean height on the height ramp, lit
// from the north-west so slopes show; the pixels the diagonal passes through
// are a little darker. Landblocks without terrain are grey, places of the
// rectangle outside the map the page's colour.
struct TerrainRaster {
    int width = 0;  // pixels
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row from the north-west corner
};
[[nodiscard]] TerrainRaster terrain_raster(const MapData& map, const MapGrid& grid, const HeightRange& range,
                                           int pixels_per_cell);

// Pixels to a cell side for a map's terrain image: 48 (2 per metre) for small
// maps, fewer where that keeps the image within terrain_image_side pixels a
// side; at least 1.
inline constexpr int terrain_image_side = 4096;
[[nodiscard]] int terrain_pixels_per_cell(const MapGrid& grid);

// The raster as PNG bytes; fails with "terrain image: ..." when the image
// library cannot make it.
[[nodiscard]] std::expected<std::string, quillmere_common::ContextError> encode_png(const TerrainRaster& raster);

}  // namespace quillmere_scenery_map
