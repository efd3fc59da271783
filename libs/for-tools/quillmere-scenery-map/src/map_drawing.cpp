/*
 * Shared pieces for the SVG maps: a stylesheet, a Frame that turns landblock-local metres into
 * page coordinates, placement markers and tooltips, landblock borders, a scale bar and the
 * document wrapper. A Frame built from a MapGrid puts each landblock where it lies in the world,
 * north up. One built by tiled puts the given ascending landblocks in rows. page_x and page_y pick
 * between the two by whether columns_ is zero. Marker paths are written in hundredths of a unit.
 * Their relative steps are differences of already rounded values, so the pen lands exactly on the
 * rounded points.
 */
#include "map_drawing.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/scenery_map/palette.hpp>
#include <quillmere/scenery_map/render_svg.hpp>

#include <quillmere/world/landblocks.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmere_scenery_map::drawing {

namespace {

using svg::escaped;
using svg::number;

// The tick starts at the marker's centre and ends this far beyond the box's top, or beyond half
// the smallest marker if the box is shorter.
constexpr double tick_overhang = 1.5;  // units the heading tick reaches past the marker's half height

// Heading in degrees from the placement's rotation about the vertical axis.
double heading_degrees(const quillmere_scenery_bake::SceneryPlacement& p) {
    // The yaw is twice the half angle atan2(qz, qw), in degrees. For example, qz = qw = 0.7071
    // gives 2 * 45 = 90.
    return 2.0 * std::atan2(static_cast<double>(p.qz), static_cast<double>(p.qw)) * 180.0 / std::numbers::pi;
}

}  // namespace

const char* const map_style = R"(
.lb-border{fill:none;stroke:#1b1b1b;stroke-width:1.2}
.lb-label{font:600 13px sans-serif;fill:#111;paint-order:stroke;stroke:#fff;stroke-width:3px;stroke-linejoin:round}
.no-terrain{fill:#d6d6d6}
.no-terrain-label{font:italic 12px sans-serif;fill:#555}
.road-casing{fill:none;stroke:#2b2b2b;stroke-width:6.5;stroke-linecap:round}
.road{fill:none;stroke:#efe4c8;stroke-width:4;stroke-linecap:round}
.building{fill:#fff;fill-opacity:.35;stroke:#111;stroke-width:1.2}
.placement,.placement-sample{stroke:#111;stroke-width:.7;stroke-linejoin:round;stroke-linecap:round}
.drop,.drop-layer,.drop-sample{stroke:#fff;stroke-width:1.2;stroke-linejoin:round;paint-order:stroke}
.legend text{font:12px sans-serif;fill:#111}
.legend .heading{font:600 15px sans-serif}
.legend .section{font:600 13px sans-serif}
.scale-bar text{font:12px sans-serif;fill:#111}
.scale-bar rect{stroke:#111;stroke-width:1}
)";

Frame::Frame(const MapGrid& map_grid)
    : grid(map_grid), width(grid.columns() * landblock_units), height(grid.rows() * landblock_units) {}

// Columns are kept at least 1, so the row arithmetic never divides by zero, and a nonzero columns_
// marks the frame as tiled. Rows are ceil(n / columns), and the width is min(n, columns) tiles.
// For example, 5 landblocks in 3 columns give 2 rows, 3 tiles wide. With no landblocks the page is
// one tile by one tile.
Frame Frame::tiled(std::span<const std::uint16_t> landblocks, unsigned columns) {
    Frame frame(MapGrid{});
    frame.tiles_.assign(landblocks.begin(), landblocks.end());
    frame.columns_ = std::max(columns, 1U);
    const std::size_t rows = (frame.tiles_.size() + frame.columns_ - 1) / frame.columns_;
    frame.width = static_cast<double>(std::min<std::size_t>(frame.tiles_.size(), frame.columns_)) * landblock_units;
    frame.height = static_cast<double>(std::max<std::size_t>(rows, 1)) * landblock_units;
    if (frame.tiles_.empty()) frame.width = landblock_units;
    return frame;
}

double Frame::page_x(std::uint16_t landblock, double x) const {
    // In world layout the column is the landblock's high byte less x_first.
    if (columns_ == 0) return margin + ((landblock >> 8) - grid.x_first) * landblock_units + x;
    // Tiles are in ascending order, so lower_bound finds the landblock's position. Its column is
    // index % columns and its row is index / columns; index 7 in 3 columns is column 1, row 2.
    const auto index = static_cast<std::size_t>(std::lower_bound(tiles_.begin(), tiles_.end(), landblock) - tiles_.begin());
    return margin + static_cast<double>(index % columns_) * landblock_units + x;
}

double Frame::page_y(std::uint16_t landblock, double y) const {
    // North is up, so the landblock whose low byte is y_last sits in row 0. The local y is flipped
    // within the tile, so y 0 lands on the tile's south edge.
    if (columns_ == 0) return margin + (grid.y_last - (landblock & 0xFFU)) * landblock_units + (landblock_units - y);
    const auto index = static_cast<std::size_t>(std::lower_bound(tiles_.begin(), tiles_.end(), landblock) - tiles_.begin());
    return margin + static_cast<double>(index / columns_) * landblock_units + (landblock_units - y);
}

std::string point(double x, double y) { return number(x) + " " + number(y); }

std::string where(std::uint16_t landblock, const quillmere_scenery_bake::SceneryPlacement& p) {
    return "x " + number(p.x) + ", y " + number(p.y) + " in landblock " + quillmere_dat::file_ids::landblock_hex(landblock);
}

std::string source(const quillmere_scenery_bake::SceneryPlacement& p) {
    return "vertex (" + std::to_string(p.source_cell_x) + ", " + std::to_string(p.source_cell_y) + "), object " +
           std::to_string(p.source_obj_idx);
}

std::string marker_path(double cx, double cy, double left, double right, double bottom, double top, double c,
                        double s) {
    // The page's y axis points south.
    const auto page = [&](double mx, double my) {
        // This is the usual counterclockwise turn by (c, s), with the result's y negated for the
        // page.
        return Offset{cx + mx * c - my * s, cy - (mx * s + my * c)};
    };
    const std::array<Offset, 4> corners = {page(left, bottom), page(right, bottom), page(right, top), page(left, top)};
    // The tip lies on the model's own +y axis, so after the turn it shows the heading.
    const Offset tip = page(0, std::max(top, smallest_marker / 2) + tick_overhang);
    const auto h = [](double v) { return svg::PathData::hundredths(v); };
    svg::PathData d;
    d.command('M').pair(h(corners[0].first), h(corners[0].second));
    polygon_outline(d, corners);
    // After the close the pen is back at the first corner.
    d.command('m').pair(h(cx) - h(corners[0].first), h(cy) - h(corners[0].second));
    d.command('l').pair(h(tip.first) - h(cx), h(tip.second) - h(cy));
    return d.take();
}

std::string placement_marker(const Frame& frame, std::uint16_t landblock,
                             const quillmere_scenery_bake::SceneryPlacement& p,
                             const std::optional<Footprint>& extent) {
    const double cx = frame.page_x(landblock, p.x);
    const double cy = frame.page_y(landblock, p.y);
    const auto scale = static_cast<double>(p.scale);
    // The model's own box, scaled, around the placement; north up, so the
    // model's +y is up the page.
    double left = -0.5, right = 0.5, bottom = -0.5, top = 0.5;
    // An extent whose min_x is above its max_x keeps the unit box around the placement.
    if (extent && extent->min_x <= extent->max_x) {
        left = static_cast<double>(extent->min_x) * scale;
        right = static_cast<double>(extent->max_x) * scale;
        bottom = static_cast<double>(extent->min_y) * scale;
        top = static_cast<double>(extent->max_y) * scale;
        // If scaling gives a non-finite edge, the marker falls back to the unit box.
        if (!(std::isfinite(left) && std::isfinite(right) && std::isfinite(bottom) && std::isfinite(top))) {
            left = bottom = -0.5, right = top = 0.5;
        }
        // A negative scale flips the box, so the edges are swapped back into order. For example,
        // scale -2 on -1 ... 3 gives 2 and -6, which become -6 ... 2.
        if (left > right) std::swap(left, right);
        if (bottom > top) std::swap(bottom, top);
    }
    // Small models are drawn larger, so every object shows at the map's size.
    const auto widen = [](double& low, double& high) {
        // For example, the unit box -0.5 ... 0.5 with a smallest marker of 4 becomes -2 ... 2,
        // keeping its middle.
        if (high - low >= smallest_marker) return;
        const double middle = (low + high) / 2;
        low = middle - smallest_marker / 2;
        high = middle + smallest_marker / 2;
    };
    widen(left, right);
    widen(bottom, top);
    // The turn about the vertical axis, twice the quaternion's half angle.
    const auto qw = static_cast<double>(p.qw);
    const auto qz = static_cast<double>(p.qz);
    const double norm = qw * qw + qz * qz;
    double c = 1.0, s = 0.0;
    // These are cos and sin of twice the half angle, taken from the double-angle forms. Dividing
    // by qw² + qz² makes a quaternion that is not unit length still give a pure turn. A zero or
    // non-finite norm leaves the marker unturned.
    if (norm > 0 && std::isfinite(norm)) c = (qw * qw - qz * qz) / norm, s = 2.0 * qw * qz / norm;
    return marker_path(cx, cy, left, right, bottom, top, c, s);
}

std::string placement_tooltip(std::uint16_t landblock, const quillmere_scenery_bake::SceneryPlacement& p) {
    // The tooltip's lines are the model id, the position and landblock, the height, the scale to 3
    // decimals, the heading to 1 decimal, and the source vertex and object index.
    return "model " + quillmere_dat::file_ids::file_id_text(p.obj_id) + "\n" + where(landblock, p) + "\nheight " + number(p.z) + "\nscale " +
           number(p.scale, 3) + "\nheading " + number(heading_degrees(p), 1) + "\u00B0\n" + source(p);
}

void draw_border(std::string& out, const Frame& frame, std::uint16_t landblock) {
    const double left = frame.page_x(landblock, 0.0);
    // The local y of a full landblock gives the page y of the tile's north edge, which is the
    // rect's top.
    const double top = frame.page_y(landblock, landblock_units);
    out += "<rect class=\"lb-border\" x=\"" + number(left) + "\" y=\"" + number(top) +
           "\" width=\"192\" height=\"192\"/>\n<text class=\"lb-label\" x=\"" + number(left + 5) + "\" y=\"" +
           number(top + 16) + "\">" + quillmere_dat::file_ids::landblock_hex(landblock) + "</text>\n";
}

void draw_scale_bar(std::string& out, const Frame& frame) {
    const double x = margin;
    const double y = margin + frame.height + 20;
    out += "<g class=\"scale-bar\">\n";
    // One landblock in cells of 24 metres, alternating dark and light,
    // labelled every second cell so the labels keep apart.
    for (int i = 0; i < cells; ++i) {
        out += "<rect x=\"" + number(x + i * cell_units) + "\" y=\"" + number(y) +
               "\" width=\"24\" height=\"6\" fill=\"" + (i % 2 == 0 ? "#222" : "#fff") + "\"/>\n";
    }
    // Labels go at every second cell boundary, including the far end (i equals cells), so the
    // bar's full length is labelled.
    for (int i = 0; i <= cells; i += 2) {
        // The 0 label is written without a unit; every other label ends in " m".
        const int metres = i * static_cast<int>(cell_units);
        out += "<text x=\"" + number(x + i * cell_units) + "\" y=\"" + number(y + 20) + "\" text-anchor=\"middle\">" +
               (metres == 0 ? std::string("0") : std::to_string(metres) + " m") + "</text>\n";
    }
    out += "</g>\n";
}

std::string svg_document(double width, double height, const std::string& title, const std::string& defs,
                         const std::string& body) {
    std::string out;
    out.reserve(body.size() + defs.size() + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The width and height equal the viewBox, so one unit is one pixel until scaled_svg multiplies
    // only the width and height.
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
           "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\">\n";
    out += "<title>" + escaped(title) + "</title>\n";
    out += "<defs>\n" + defs + "</defs>\n";
    // The page-coloured background comes before the body, so everything in the body draws over it.
    out += "<rect width=\"100%\" height=\"100%\" fill=\"" + palette::hex(palette::page_colour) + "\"/>\n";
    out += body;
    out += "</svg>\n";
    return out;
}

}  // namespace quillmere_scenery_map::drawing
