/*
 * Paints a map's landblocks into an RGB raster, one square of 8 by 8 cells per landblock, and
 * encodes the raster as a PNG. Each cell is split into two triangles, coloured by their mean
 * height on a ramp and shaded by slope. map_grid finds the rectangle of landblock columns and
 * rows, height_range finds the lowest and highest finite height, and terrain_pixels_per_cell picks
 * the cell size in pixels. terrain_raster then fills the page colour and paints every landblock
 * inside the grid, north at the top. The side-by-side helpers decide when scattered landblocks are
 * tiled rather than placed at their world positions, and how many places that tiling takes.
 */
#include <quillmere/scenery_map/terrain_image.hpp>

#include "png_encoder.hpp"

#include <quillmere/scenery_map/palette.hpp>

#include <quillmere/scenery_bake/height.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

namespace quillmere_scenery_map {

namespace {

// A landblock is this many cells on a side, so with 24-unit cells it spans 192 units.
constexpr int cells_per_side = 8;
constexpr double cell_metres = 24.0;
// Cap on a cell's size in pixels, so a single landblock is drawn at most 384 pixels square.
constexpr int most_pixels_per_cell = 48;
// Darkening applied to the lower triangle's colour for the pixels that lie on the diagonal itself.
constexpr double diagonal_shade = 0.85;

struct Vertex3 {
    double x;
    double y;
    double h;
};

// Each channel is rounded and clamped to 0..255, then packed as 0xRRGGBB.
std::uint32_t packed(palette::Rgb colour) {
    const auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

// A triangle's colour: its mean height on the ramp, lit from the north-west
// so slopes show.
palette::Rgb triangle_colour(const Vertex3& a, const Vertex3& p, const Vertex3& q, const HeightRange& range) {
    // The cross product of two edges gives the normal, which is flipped to point upward so the
    // order of the corners passed in does not change the lighting.
    const double ux = p.x - a.x, uy = p.y - a.y, uh = p.h - a.h;
    const double vx = q.x - a.x, vy = q.y - a.y, vh = q.h - a.h;
    double nx = uy * vh - uh * vy;
    double ny = uh * vx - ux * vh;
    double nh = ux * vy - uy * vx;
    if (nh < 0) nx = -nx, ny = -ny, nh = -nh;
    const double length = std::sqrt(nx * nx + ny * ny + nh * nh);
    double shade = 1.0;
    if (length > 0 && std::isfinite(length)) {
        // Light from the north-west, 45 degrees up; flat ground keeps its colour.
        const double lx = -0.5, ly = 0.5, lh = std::numbers::sqrt2 / 2;
        const double lit = (nx * lx + ny * ly + nh * lh) / length;
        // Dividing by lh makes flat ground, whose normal points straight up and so gives lit = lh,
        // come out at exactly 1. The clamp keeps shading between 0.55 and 1.3 of the ramp colour.
        shade = std::clamp(lit / lh, 0.55, 1.3);
    }
    // The mean of the three corner heights picks the ramp colour through range.fraction.
    const double mean = (a.h + p.h + q.h) / 3.0;
    return palette::shaded(palette::height_colour(range.fraction(mean)), shade);
}

// One landblock's cells into the raster, its north-west corner at pixel
// (left, top).
void paint_landblock(TerrainRaster& raster, const LandblockMap& entry, const HeightRange& range, int left, int top,
                     int ppc) {
    const auto fill_square = [&](std::uint32_t colour) {
        for (int row = 0; row < cells_per_side * ppc; ++row) {
            // The raster is row-major, top row first, and width is its stride.
            auto* line = &raster.pixels[static_cast<std::size_t>(top + row) * static_cast<std::size_t>(raster.width)];
            std::fill(line + left, line + left + cells_per_side * ppc, colour);
        }
    };
    // A landblock with no terrain is one flat square of the no-terrain colour.
    if (!entry.terrain) {
        fill_square(packed(palette::no_terrain_colour));
        return;
    }
    const auto& heights = entry.terrain->heights;
    const auto vertex = [&](int x, int y) {
        // Heights are stored column by column: vertex (x, y) is at x * vertices_per_side + y, with
        // x running east and y running north.
        const auto height = heights[static_cast<std::size_t>(x * quillmere_dat::landblock::vertices_per_side + y)];
        return Vertex3{x * cell_metres, y * cell_metres, static_cast<double>(height)};
    };
    for (int cx = 0; cx < cells_per_side; ++cx) {
        for (int cy = 0; cy < cells_per_side; ++cy) {
            const Vertex3 h00 = vertex(cx, cy), h10 = vertex(cx + 1, cy);
            const Vertex3 h01 = vertex(cx, cy + 1), h11 = vertex(cx + 1, cy + 1);
            // Uses the baker's split rule, so the drawn triangles match the surface of its height
            // model.
            const bool rising = quillmere_scenery_bake::height::cell_split_rising(
                entry.landblock, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
            // Rising: the diagonal runs from the cell's south-west corner to
            // its north-east one; `lower` lies south-east of it. Otherwise
            // from south-east to north-west, `lower` to the south-west.
            const palette::Rgb lower = rising ? triangle_colour(h00, h11, h10, range)
                                              : triangle_colour(h00, h01, h10, range);
            const palette::Rgb upper = rising ? triangle_colour(h01, h11, h00, range)
                                              : triangle_colour(h10, h01, h11, range);
            const std::uint32_t lower_pixel = packed(lower);
            const std::uint32_t upper_pixel = packed(upper);
            const std::uint32_t line_pixel = packed(palette::shaded(lower, diagonal_shade));
            // Pixel (ix, iy) of the cell counts east and north from its
            // south-west corner; its centre is at ((ix + .5) / ppc, (iy + .5) / ppc).
            for (int iy = 0; iy < ppc; ++iy) {
                // Raster rows run down from the north, but cy and iy count up from the south, so
                // cy 0 with iy 0 lands on the block's bottom row, top + 8 * ppc - 1.
                const int row = top + (cells_per_side - 1 - cy) * ppc + (ppc - 1 - iy);
                auto* line = &raster.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(raster.width)];
                const int column = left + cx * ppc;
                for (int ix = 0; ix < ppc; ++ix) {
                    // across is the signed pixel distance from the diagonal. With a rising split,
                    // pixel (3, 3) lies on the line, and (5, 2) falls on the positive side, which
                    // is the south-east lower triangle. Otherwise pixels with small ix + iy are
                    // positive, which is the south-west triangle.
                    const int across = rising ? ix - iy : (ppc - 1) - (ix + iy);
                    line[column + ix] = across == 0 ? line_pixel : across > 0 ? lower_pixel : upper_pixel;
                }
            }
        }
    }
}

}  // namespace

MapGrid map_grid(const MapData& map) {
    // An empty map gives a default-constructed grid.
    if (map.landblocks.empty()) return {};
    // Low bounds start at 0xFF and high bounds at 0, so the first entry sets all four. The high
    // byte of a landblock is its column and the low byte is its row.
    MapGrid grid{0xFF, 0, 0xFF, 0};
    for (const auto& entry : map.landblocks) {
        grid.x_first = std::min(grid.x_first, unsigned{entry.landblock} >> 8);
        grid.x_last = std::max(grid.x_last, unsigned{entry.landblock} >> 8);
        grid.y_first = std::min(grid.y_first, unsigned{entry.landblock} & 0xFFU);
        grid.y_last = std::max(grid.y_last, unsigned{entry.landblock} & 0xFFU);
    }
    return grid;
}

namespace {

std::size_t rectangle_places(std::span<const std::uint16_t> landblocks) {
    // An empty list counts as one place.
    if (landblocks.empty()) return 1;
    unsigned x_low = 0xFF, x_high = 0, y_low = 0xFF, y_high = 0;
    for (const std::uint16_t lb : landblocks) {
        x_low = std::min(x_low, unsigned{lb} >> 8);
        x_high = std::max(x_high, unsigned{lb} >> 8);
        y_low = std::min(y_low, unsigned{lb} & 0xFFU);
        y_high = std::max(y_high, unsigned{lb} & 0xFFU);
    }
    // For example, 0x1020 and 0x3040 span 33 columns by 33 rows, which is 1089 places.
    return std::size_t{x_high - x_low + 1} * (y_high - y_low + 1);
}

}  // namespace

bool drawn_side_by_side(std::span<const std::uint16_t> landblocks) {
    // Landblocks are tiled when their rectangle holds more than four places per landblock. 0x1020,
    // 0x3040 and 0x5060 span 65 by 65 = 4225 places against a limit of 12, so they are tiled.
    // 0x1020, 0x1021 and 0x1120 span only 4 places, so they keep their world positions.
    return rectangle_places(landblocks) > 4 * landblocks.size();
}

unsigned side_by_side_columns(std::size_t count) {
    // This finds the smallest square that holds count: 3 gives 2 columns and 5 gives 3.
    unsigned columns = 1;
    while (std::size_t{columns} * columns < count) ++columns;
    return columns;
}

std::size_t map_places(std::span<const std::uint16_t> landblocks) {
    if (!drawn_side_by_side(landblocks)) return rectangle_places(landblocks);
    const std::size_t columns = side_by_side_columns(landblocks.size());
    // The columns are multiplied by the number of rows needed, rounded up: three landblocks take 2
    // columns and 2 rows, which is 4 places.
    return columns * ((landblocks.size() + columns - 1) / columns);
}

HeightRange height_range(const MapData& map) {
    // The range starts inverted, so the first finite height replaces both ends; non-finite heights
    // and landblocks without terrain are skipped.
    HeightRange range{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const auto& entry : map.landblocks) {
        if (!entry.terrain) continue;
        for (const float h : entry.terrain->heights) {
            if (!std::isfinite(h)) continue;
            range.low = std::min(range.low, static_cast<double>(h));
            range.high = std::max(range.high, static_cast<double>(h));
        }
    }
    // With no finite height at all, the range collapses to 0..0.
    if (range.low > range.high) range = {0, 0};
    return range;
}

int terrain_pixels_per_cell(const MapGrid& grid) {
    const int most_cells = static_cast<int>(std::max(grid.columns(), grid.rows())) * cells_per_side;
    // The longer side of the grid, counted in cells, is fitted into terrain_image_side pixels,
    // with the result kept between 1 and 48 pixels a cell. For example, two landblocks across give
    // 16 cells, so each cell gets terrain_image_side / 16 pixels.
    return std::clamp(terrain_image_side / most_cells, 1, most_pixels_per_cell);
}

TerrainRaster terrain_raster(const MapData& map, const MapGrid& grid, const HeightRange& range, int pixels_per_cell) {
    // A value below 1 is raised to 1, so a nonempty grid never yields an empty raster.
    const int ppc = std::max(pixels_per_cell, 1);
    const int block = cells_per_side * ppc;
    TerrainRaster raster;
    raster.width = static_cast<int>(grid.columns()) * block;
    raster.height = static_cast<int>(grid.rows()) * block;
    raster.pixels.assign(static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height),
                         packed(palette::page_colour));
    for (const auto& entry : map.landblocks) {
        const unsigned x = entry.landblock >> 8;
        const unsigned y = entry.landblock & 0xFFU;
        // Landblocks outside the grid are skipped rather than painted past the raster's edges.
        if (x < grid.x_first || x > grid.x_last || y < grid.y_first || y > grid.y_last) continue;
        // Blocks are offset east from x_first and down from y_last, so the northernmost row of the
        // grid is drawn at the top.
        paint_landblock(raster, entry, range, static_cast<int>(x - grid.x_first) * block,
                        static_cast<int>(grid.y_last - y) * block, ppc);
    }
    return raster;
}

std::expected<std::string, quillmere_common::ContextError> encode_png(const TerrainRaster& raster) {
    // Negative sizes are treated as 0.
    const auto width = static_cast<std::uint32_t>(std::max(raster.width, 0));
    auto png = png_bytes(width, static_cast<std::uint32_t>(std::max(raster.height, 0)), PngColour::rgb,
                         [&](std::uint32_t row, std::span<std::uint8_t> line) {
                             // The callback fills one PNG row at a time, three bytes a pixel,
                             // splitting each 0xRRGGBB word into its red, green and blue bytes.
                             const std::uint32_t* pixel = raster.pixels.data() + std::size_t{row} * width;
                             for (std::size_t i = 0; i < width; ++i, ++pixel) {
                                 line[3 * i] = static_cast<std::uint8_t>(*pixel >> 16);
                                 line[3 * i + 1] = static_cast<std::uint8_t>(*pixel >> 8);
                                 line[3 * i + 2] = static_cast<std::uint8_t>(*pixel);
                             }
                         });
    // The encoder's message is prefixed so callers can tell where the failure came from.
    if (!png) return std::unexpected(quillmere_common::ContextError("terrain image: " + png.error()));
    return std::move(*png);
}

}  // namespace quillmere_scenery_map
