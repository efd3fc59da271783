#pragma once

// Pieces both maps draw with, the scenery map and the map of two bakes'
// differences: where landblocks lie on the page, placement markers and
// their tooltips, landblock borders, the scale bar and the document around
// them.

#include <quillmere/scenery_map/map_data.hpp>
#include <quillmere/scenery_map/svg_text.hpp>
#include <quillmere/scenery_map/terrain_image.hpp>

#include <quillmere/scenery_bake/baker.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quillmere_scenery_map::drawing {

inline constexpr double landblock_units = 192.0;
inline constexpr double cell_units = 24.0;
inline constexpr int cells = 8;
inline constexpr double margin = 24.0;
inline constexpr double legend_gap = 32.0;
inline constexpr double legend_width = 320.0;
inline constexpr double scale_bar_space = 56.0;

// The maps' style sheet: borders, labels, terrain, roads, buildings,
// markers, legend and scale bar.
extern const char* const map_style;

// Where the landblocks lie on the page, north up: each where it lies in the
// world's grid, in the rectangle that holds them all, or side by side in
// rows, in landblock order.
class Frame {
public:
    explicit Frame(const MapGrid& grid);
    // `landblocks` ascending, `columns` to a row.
    static Frame tiled(std::span<const std::uint16_t> landblocks, unsigned columns);

    [[nodiscard]] bool tiled() const noexcept { return columns_ != 0; }
    [[nodiscard]] unsigned columns() const noexcept { return columns_; }

    MapGrid grid;      // the world's rectangle (unused when tiled)
    double width = 0;  // map area in units
    double height = 0;

    // Landblock-local (x, y) of `landblock` on the page.
    [[nodiscard]] double page_x(std::uint16_t landblock, double x) const;
    [[nodiscard]] double page_y(std::uint16_t landblock, double y) const;
    [[nodiscard]] double page_x(std::uint16_t landblock, float x) const {
        return page_x(landblock, static_cast<double>(x));
    }
    [[nodiscard]] double page_y(std::uint16_t landblock, float y) const {
        return page_y(landblock, static_cast<double>(y));
    }

private:
    // A tiled frame's landblocks, in order, and its row length.
    std::vector<std::uint16_t> tiles_;
    unsigned columns_ = 0;
};

using Offset = std::pair<double, double>;

// A closed polygon's outline after its first point: the moves to the other
// points, relative, and the close. Points are rounded to hundredths first,
// so the moves add up exactly.
template <std::size_t N>
void polygon_outline(svg::PathData& d, const std::array<Offset, N>& points) {
    d.command('l');
    for (std::size_t i = 1; i < N; ++i) {
        d.pair(svg::PathData::hundredths(points[i].first) - svg::PathData::hundredths(points[i - 1].first),
               svg::PathData::hundredths(points[i].second) - svg::PathData::hundredths(points[i - 1].second));
    }
    d.command('z');
}

[[nodiscard]] std::string point(double x, double y);

// A marker's outline and heading tick around page point (cx, cy): the box
// (left ... right, bottom ... top in the model's frame, y north) turned by
// the heading whose cosine and sine are `c` and `s`, then a tick from the
// centre along the model's +y axis to past the box's top.
[[nodiscard]] std::string marker_path(double cx, double cy, double left, double right, double bottom, double top,
                                      double c, double s);

// The path data of a placement's marker: its model's box (`extent`, or a
// unit box without one), scaled, at least smallest_marker on a side, turned
// by its heading, with the heading's tick.
[[nodiscard]] std::string placement_marker(const Frame& frame, std::uint16_t landblock,
                                           const quillmere_scenery_bake::SceneryPlacement& p,
                                           const std::optional<Footprint>& extent);

// A placement's tooltip: model, position, height, scale, heading and source.
[[nodiscard]] std::string placement_tooltip(std::uint16_t landblock,
                                            const quillmere_scenery_bake::SceneryPlacement& p);

// "x 12.5, y 3 in landblock A9B4" and "vertex (0, 5), object 1".
[[nodiscard]] std::string where(std::uint16_t landblock, const quillmere_scenery_bake::SceneryPlacement& p);
[[nodiscard]] std::string source(const quillmere_scenery_bake::SceneryPlacement& p);

// A landblock's border and its id in its north-west corner.
void draw_border(std::string& out, const Frame& frame, std::uint16_t landblock);

// One landblock's width in cells of 24 metres, under the map.
void draw_scale_bar(std::string& out, const Frame& frame);

// The document: the declaration, the svg element of the given size, its
// title, `defs` (the definitions' content), the page behind, and `body`.
[[nodiscard]] std::string svg_document(double width, double height, const std::string& title,
                                       const std::string& defs, const std::string& body);

}  // namespace quillmere_scenery_map::drawing
