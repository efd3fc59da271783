/*
 * Builds the map's SVG text by appending markup strings. A Frame turns landblock-local coordinates
 * into page units with north up, and a HeightRange maps terrain heights onto a colour ramp. The
 * draw_ helpers each append one layer for one landblock. render_svg calls them layer by layer
 * across all landblocks, so later layers paint over earlier ones, and adds the scale bar and the
 * legend beside the map. It wraps the body in the document header, styles and gradient last,
 * because the page size depends on the legend's height.
 */
#include "render_svg.hpp"

#include "palette.hpp"
#include "svg_text.hpp"

#include <quillmere/world/landblocks.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

namespace scenery_map {

namespace {

using quillmere_scenery_bake::ObjectFate;
using svg::escaped;
using svg::number;

// A landblock is 192 units on the page, split into 8 cells of 24 units each.
constexpr double landblock_units = 192.0;
constexpr double cell_units = 24.0;
constexpr int cells = 8;
// side is the count of height and road vertices per row; the terrain arrays are read at x * side +
// y.
constexpr int side = quillmere_dat::landblock::vertices_per_side;
// Page layout in units: the margin round the page, the width kept for the legend, and the room
// under the map for the scale bar.
constexpr double margin = 24.0;
constexpr double legend_width = 300.0;
constexpr double scale_bar_space = 56.0;
constexpr double smallest_marker = 0.6;  // units; smaller models stay visible when zoomed

// Styles shared by all drawn elements. render_svg appends the per-reason drop colours after them.
const char* const style = R"(
.lb-border{fill:none;stroke:#1b1b1b;stroke-width:1.2}
.lb-label{font:600 13px sans-serif;fill:#111;paint-order:stroke;stroke:#fff;stroke-width:3px;stroke-linejoin:round}
.no-terrain{fill:#d6d6d6}
.no-terrain-label{font:italic 12px sans-serif;fill:#555}
.diagonals{fill:none;stroke:#000;stroke-opacity:.15;stroke-width:.2}
.road{fill:#2b2b2b;stroke:#fff;stroke-width:.6}
.building{fill:#fff;fill-opacity:.35;stroke:#111;stroke-width:1.2}
.placement{stroke:#000;stroke-opacity:.65;stroke-width:.3}
.drop{opacity:.5}
.legend text{font:12px sans-serif;fill:#111}
.legend .heading{font:600 15px sans-serif}
.legend .section{font:600 13px sans-serif}
.scale-bar text{font:12px sans-serif;fill:#111}
.scale-bar rect{stroke:#111;stroke-width:1}
)";

// The order of the dropped-object reasons in the legend and in the generated CSS classes.
const ObjectFate drop_fates[] = {
    ObjectFate::dropped_by_frequency, ObjectFate::dropped_by_skip_marker, ObjectFate::dropped_out_of_bounds,
    ObjectFate::dropped_on_road,      ObjectFate::dropped_by_slope,       ObjectFate::dropped_without_mesh,
    ObjectFate::dropped_by_overlap,
};

// Where the landblocks lie: the rectangle that holds them all, north up.
struct Frame {
    // The westmost landblock x and the northmost landblock y, which give the page's left column
    // and top row.
    unsigned x_first = 0;
    unsigned y_last = 0;
    double width = 0;   // map area in units
    double height = 0;

    // A landblock id holds x in its high byte and y in its low byte. Example: x from 3 to 5 and y
    // from 7 to 9 give x_first 3, y_last 9 and a 576 by 576 map area. The starting values 0xFF and
    // 0 are the extremes a byte can reach, so min and max always replace them.
    explicit Frame(const MapData& map) {
        unsigned x_last = 0;
        unsigned y_first = 0xFF;
        x_first = 0xFF;
        for (const auto& entry : map.landblocks) {
            x_first = std::min(x_first, unsigned{entry.landblock} >> 8);
            x_last = std::max(x_last, unsigned{entry.landblock} >> 8);
            y_first = std::min(y_first, unsigned{entry.landblock} & 0xFFU);
            y_last = std::max(y_last, unsigned{entry.landblock} & 0xFFU);
        }
        // With no landblocks the loop leaves x_first above x_last. Resetting all four gives a
        // single 192 by 192 area instead of a wrapped unsigned width.
        if (map.landblocks.empty()) x_first = x_last = y_first = y_last = 0;
        width = (x_last - x_first + 1) * landblock_units;
        height = (y_last - y_first + 1) * landblock_units;
    }

    // Landblock-local (x, y) of `landblock` on the page.
    [[nodiscard]] double page_x(std::uint16_t landblock, double x) const {
        // Example: x_first 3, landblock x 5 and local x 10 give 24 + 2*192 + 10 = 418.
        return margin + ((landblock >> 8) - x_first) * landblock_units + x;
    }
    [[nodiscard]] double page_y(std::uint16_t landblock, double y) const {
        // Rows count down from y_last and local y is flipped, so north is up. Example: y_last 9,
        // landblock y 7 and local y 0 (its southern edge) give 24 + 2*192 + 192 = 600.
        return margin + (y_last - (landblock & 0xFFU)) * landblock_units + (landblock_units - y);
    }
    // The float overloads let placement and box fields be passed without casts.
    [[nodiscard]] double page_x(std::uint16_t landblock, float x) const {
        return page_x(landblock, static_cast<double>(x));
    }
    [[nodiscard]] double page_y(std::uint16_t landblock, float y) const {
        return page_y(landblock, static_cast<double>(y));
    }
};

// Two numbers separated by a space, the form SVG path data and rotate centres take.
std::string point(double x, double y) { return number(x) + " " + number(y); }

// Heading in degrees from the placement's rotation about the vertical axis.
double heading_degrees(const quillmere_scenery_bake::SceneryPlacement& p) {
    // Treats the rotation as a quaternion turned only about the vertical axis, so the angle is
    // twice atan2(qz, qw). Example: qz equal to qw gives 2 * 45 = 90 degrees.
    return 2.0 * std::atan2(static_cast<double>(p.qz), static_cast<double>(p.qw)) * 180.0 / std::numbers::pi;
}

struct HeightRange {
    double low = 0;
    double high = 0;

    // Gives h's position between low and high. A flat or empty range gives 0.5, the middle of the
    // ramp. Example: low 10, high 30 and h 25 give 0.75.
    [[nodiscard]] double fraction(double h) const { return high > low ? (h - low) / (high - low) : 0.5; }
};

HeightRange height_range(const MapData& map) {
    // Starts inverted so the first finite height sets both ends. Non-finite heights and landblocks
    // without terrain are skipped.
    HeightRange range{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const auto& entry : map.landblocks) {
        if (!entry.terrain) continue;
        for (const float h : entry.terrain->heights) {
            if (!std::isfinite(h)) continue;
            range.low = std::min(range.low, static_cast<double>(h));
            range.high = std::max(range.high, static_cast<double>(h));
        }
    }
    // If nothing finite was seen, low stays above high. The range becomes {0, 0}, which fraction
    // treats as flat.
    if (range.low > range.high) range = {0, 0};
    return range;
}

struct Vertex3 {
    double x;
    double y;
    double h;
};

// A triangle's colour: its mean height on the ramp, lit from the north-west
// so slopes show.
std::string triangle_fill(const Vertex3& a, const Vertex3& p, const Vertex3& q, const HeightRange& range) {
    // The normal is the cross product of the two edges from a. Flipping it to point up makes the
    // result independent of vertex order.
    const double ux = p.x - a.x, uy = p.y - a.y, uh = p.h - a.h;
    const double vx = q.x - a.x, vy = q.y - a.y, vh = q.h - a.h;
    double nx = uy * vh - uh * vy;
    double ny = uh * vx - ux * vh;
    double nh = ux * vy - uy * vx;
    if (nh < 0) nx = -nx, ny = -ny, nh = -nh;
    const double length = std::sqrt(nx * nx + ny * ny + nh * nh);
    double shade = 1.0;
    // A degenerate triangle, or one with non-finite heights, keeps a shade of 1.
    if (length > 0 && std::isfinite(length)) {
        // Light from the north-west, 45 degrees up; flat ground keeps its colour.
        const double lx = -0.5, ly = 0.5, lh = std::numbers::sqrt2 / 2;
        // The light vector has length 1, so lit is the cosine between the normal and the light.
        // Flat ground gives lit equal to lh and a shade of 1. Slopes facing the light brighten up
        // to 1.3, and those facing away darken to 0.55.
        const double lit = (nx * lx + ny * ly + nh * lh) / length;
        shade = std::clamp(lit / lh, 0.55, 1.3);
    }
    // The colour comes from the mean of the three corner heights.
    const double mean = (a.h + p.h + q.h) / 3.0;
    return palette::hex(palette::shaded(palette::height_colour(range.fraction(mean)), shade));
}

void draw_terrain(std::string& out, const Frame& frame, const LandblockMap& entry, const HeightRange& range) {
    const std::uint16_t lb = entry.landblock;
    const double left = frame.page_x(lb, 0.0);
    // page_y flips local y, so local 192 is the landblock's top edge on the page.
    const double top = frame.page_y(lb, landblock_units);
    // A landblock without terrain is drawn as a grey 192-unit square with a centred label and no
    // triangles.
    if (!entry.terrain) {
        out += "<rect class=\"no-terrain\" x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"192\" height=\"192\"/>\n";
        out += "<text class=\"no-terrain-label\" x=\"" + number(left + 96) + "\" y=\"" + number(top + 100) +
               "\" text-anchor=\"middle\">no terrain</text>\n";
        return;
    }
    const auto& heights = entry.terrain->heights;
    // Vertex (x, y) lies x and y cells from the landblock's south-west corner, and its height is
    // heights[x * side + y].
    const auto vertex = [&](int x, int y) {
        return Vertex3{x * cell_units, y * cell_units, static_cast<double>(heights[static_cast<std::size_t>(x * side + y)])};
    };
    const auto triangle = [&](const Vertex3& a, const Vertex3& p, const Vertex3& q) {
        out += "<path d=\"M" + point(frame.page_x(lb, a.x), frame.page_y(lb, a.y)) + "L" +
               point(frame.page_x(lb, p.x), frame.page_y(lb, p.y)) + "L" +
               point(frame.page_x(lb, q.x), frame.page_y(lb, q.y)) + "Z\" fill=\"" + triangle_fill(a, p, q, range) +
               "\"/>\n";
    };
    // All cell diagonals go into one path drawn over the terrain group, so the split lines cost
    // one element per landblock.
    std::string diagonals;
    out += "<g class=\"terrain\">\n";
    // 8 by 8 cells with two triangles each make 128 paths per landblock.
    for (int cx = 0; cx < cells; ++cx) {
        for (int cy = 0; cy < cells; ++cy) {
            const Vertex3 h00 = vertex(cx, cy), h10 = vertex(cx + 1, cy);
            const Vertex3 h01 = vertex(cx, cy + 1), h11 = vertex(cx + 1, cy + 1);
            // cell_split_rising picks the diagonal the two triangles share, so the shading follows
            // the same split the legend describes. A rising split joins h00 to h11; otherwise h10
            // joins h01.
            if (cell_split_rising(lb, static_cast<unsigned>(cx), static_cast<unsigned>(cy))) {
                triangle(h00, h11, h10);
                triangle(h01, h11, h00);
                diagonals += "M" + point(frame.page_x(lb, h00.x), frame.page_y(lb, h00.y)) + "L" +
                             point(frame.page_x(lb, h11.x), frame.page_y(lb, h11.y));
            } else {
                triangle(h00, h01, h10);
                triangle(h10, h01, h11);
                diagonals += "M" + point(frame.page_x(lb, h10.x), frame.page_y(lb, h10.y)) + "L" +
                             point(frame.page_x(lb, h01.x), frame.page_y(lb, h01.y));
            }
        }
    }
    out += "</g>\n<path class=\"diagonals\" d=\"" + diagonals + "\"/>\n";
}

void draw_roads(std::string& out, const Frame& frame, const LandblockMap& entry) {
    // Roads come from the terrain words, so a landblock without terrain shows none.
    if (!entry.terrain) return;
    for (int x = 0; x < side; ++x) {
        for (int y = 0; y < side; ++y) {
            const std::uint16_t word = entry.terrain->words[static_cast<std::size_t>(x * side + y)];
            // Only vertices with road bits set get a dot, centred on the vertex itself.
            if (quillmere_dat::landblock::road_bits(word) == 0) continue;
            out += "<circle class=\"road\" cx=\"" + number(frame.page_x(entry.landblock, x * cell_units)) +
                   "\" cy=\"" + number(frame.page_y(entry.landblock, y * cell_units)) + "\" r=\"2.2\"/>\n";
        }
    }
}

void draw_buildings(std::string& out, const Frame& frame, const LandblockMap& entry) {
    for (const auto& box : entry.buildings) {
        // Boxes whose minimum lies above their maximum are skipped. So are boxes with NaN bounds,
        // since every comparison with NaN is false.
        if (!(box.min_x <= box.max_x && box.min_y <= box.max_y)) continue;
        // The rectangle's page top comes from max_y because page_y flips the y axis.
        out += "<rect class=\"building\" x=\"" + number(frame.page_x(entry.landblock, box.min_x)) + "\" y=\"" +
               number(frame.page_y(entry.landblock, box.max_y)) + "\" width=\"" +
               number(static_cast<double>(box.max_x) - static_cast<double>(box.min_x)) + "\" height=\"" +
               number(static_cast<double>(box.max_y) - static_cast<double>(box.min_y)) + "\"/>\n";
    }
}

std::string model_hex(std::uint32_t model_id) {
    char text[16];
    // "0x" and eight upper-case hex digits use 11 of the 16 bytes, terminator included.
    std::snprintf(text, sizeof text, "0x%08X", model_id);
    return text;
}

std::string where(const LandblockMap& entry, const quillmere_scenery_bake::SceneryPlacement& p) {
    return "x " + number(p.x) + ", y " + number(p.y) + " in landblock " +
           quillmere_world::landblock_hex(entry.landblock);
}

std::string source(const quillmere_scenery_bake::SceneryPlacement& p) {
    return "vertex (" + std::to_string(p.source_cell_x) + ", " + std::to_string(p.source_cell_y) + "), object " +
           std::to_string(p.source_obj_idx);
}

void draw_placement(std::string& out, const Frame& frame, const LandblockMap& entry, const MapObject& object) {
    const auto& p = object.object.placement;
    // The placement position, not the model box, is the centre of the marker's rotation.
    const double cx = frame.page_x(entry.landblock, p.x);
    const double cy = frame.page_y(entry.landblock, p.y);
    const auto scale = static_cast<double>(p.scale);
    // The model's own box, scaled, around the placement; north up, so the
    // model's +y is up the page.
    double left = -0.5, right = 0.5, bottom = -0.5, top = 0.5;
    // Without a model extent, or with one whose min_x exceeds max_x, the marker is a 1 by 1 unit
    // square centred on the placement.
    if (object.model_extent && object.model_extent->min_x <= object.model_extent->max_x) {
        const Footprint& extent = *object.model_extent;
        left = static_cast<double>(extent.min_x) * scale;
        right = static_cast<double>(extent.max_x) * scale;
        bottom = static_cast<double>(extent.min_y) * scale;
        top = static_cast<double>(extent.max_y) * scale;
        // Any non-finite edge after scaling falls back to the unit square.
        if (!(std::isfinite(left) && std::isfinite(right) && std::isfinite(bottom) && std::isfinite(top))) {
            left = bottom = -0.5, right = top = 0.5;
        }
        // A negative scale turns the box inside out; swapping puts the low edge first again.
        if (left > right) std::swap(left, right);
        if (bottom > top) std::swap(bottom, top);
    }
    // Widens either side shorter than smallest_marker about its middle. Example: left 0.0 and
    // right 0.2 become -0.2 and 0.4.
    const auto widen = [](double& low, double& high) {
        if (high - low >= smallest_marker) return;
        const double middle = (low + high) / 2;
        low = middle - smallest_marker / 2;
        high = middle + smallest_marker / 2;
    };
    widen(left, right);
    widen(bottom, top);
    const double degrees = heading_degrees(p);
    // SVG rectangles start at their top edge, so y is cy minus the box's top.
    out += "<rect class=\"placement\" x=\"" + number(cx + left) + "\" y=\"" + number(cy - top) + "\" width=\"" +
           number(right - left) + "\" height=\"" + number(top - bottom) + "\" fill=\"" +
           palette::model_colour(p.obj_id) + "\"";
    // The page's y axis points south, so a turn to the left is negative.
    if (std::isfinite(degrees) && degrees != 0.0) {
        // Example: a heading of 90 degrees becomes rotate(-90 cx cy), which turns the box about
        // the placement.
        out += " transform=\"rotate(" + number(-degrees) + " " + point(cx, cy) + ")\"";
    }
    // The title holds the tooltip text, passed through escaped before it goes into the markup.
    out += "><title>" +
           escaped("model " + model_hex(p.obj_id) + "\n" + where(entry, p) + "\nheight " + number(p.z) +
                   "\nscale " + number(p.scale, 3) + "\nheading " + number(degrees, 1) + "\u00B0\n" + source(p)) +
           "</title></rect>\n";
}

void draw_drop(std::string& out, const Frame& frame, const LandblockMap& entry, const MapObject& object) {
    const auto& p = object.object.placement;
    const ObjectFate fate = object.object.fate;
    // For frequency and skip-marker drops, the tooltip calls the position where the object would
    // stand; for the other reasons it gives the position plainly.
    const bool would = fate == ObjectFate::dropped_by_frequency || fate == ObjectFate::dropped_by_skip_marker;
    // Each drop gets the shared drop class plus one class for its reason, whose fill render_svg
    // generates from fate_colour.
    out += "<circle class=\"drop drop-" + std::string(palette::fate_slug(fate)) + "\" cx=\"" +
           number(frame.page_x(entry.landblock, p.x)) + "\" cy=\"" + number(frame.page_y(entry.landblock, p.y)) +
           "\" r=\"1.4\"><title>" +
           escaped("dropped: " + std::string(quillmere_scenery_bake::fate_name(fate)) + "\nmodel " +
                   model_hex(p.obj_id) + "\n" + (would ? "would stand at " : "") + where(entry, p) + "\n" +
                   source(p)) +
           "</title></circle>\n";
}

void draw_border(std::string& out, const Frame& frame, std::uint16_t landblock) {
    const double left = frame.page_x(landblock, 0.0);
    // The label sits 5 units in and 16 units down from the landblock's north-west corner.
    const double top = frame.page_y(landblock, landblock_units);
    out += "<rect class=\"lb-border\" x=\"" + number(left) + "\" y=\"" + number(top) +
           "\" width=\"192\" height=\"192\"/>\n<text class=\"lb-label\" x=\"" + number(left + 5) + "\" y=\"" +
           number(top + 16) + "\">" + quillmere_world::landblock_hex(landblock) + "</text>\n";
}

void draw_scale_bar(std::string& out, const Frame& frame) {
    const double x = margin;
    // The bar sits 20 units under the map area, inside the scale_bar_space that render_svg leaves
    // below the map.
    const double y = margin + frame.height + 20;
    out += "<g class=\"scale-bar\">\n";
    // One landblock in cells of 24 units, alternating dark and light.
    for (int i = 0; i < cells; ++i) {
        // Even cells are dark and odd ones light; 8 cells of 24 units span 192.
        out += "<rect x=\"" + number(x + i * cell_units) + "\" y=\"" + number(y) + "\" width=\"24\" height=\"6\" fill=\"" +
               (i % 2 == 0 ? "#222" : "#fff") + "\"/>\n";
    }
    out += "<text x=\"" + number(x) + "\" y=\"" + number(y + 22) + "\">0</text>\n";
    out += "<text x=\"" + number(x + cell_units) + "\" y=\"" + number(y + 22) +
           "\" text-anchor=\"middle\">24</text>\n";
    out += "<text x=\"" + number(x + landblock_units) + "\" y=\"" + number(y + 22) +
           "\" text-anchor=\"middle\">192 units, a landblock</text>\n";
    out += "</g>\n";
}

// The legend; returns its height.
double draw_legend(std::string& out, const MapData& map, const Frame& frame, const HeightRange& range,
                   const std::string& caption) {
    // The legend column starts 24 units to the right of the map area, the same gap render_svg adds
    // to the page width.
    const double x = margin + frame.width + 24;
    double y = margin + 14;
    std::size_t placed = 0;
    std::map<ObjectFate, std::size_t> drops;
    std::map<std::uint32_t, std::size_t> models;
    // Totals for the whole map: the placed count, the placements per model id and the drops per
    // reason.
    for (const auto& entry : map.landblocks) {
        placed += entry.placed.size();
        for (const auto& object : entry.placed) ++models[object.object.placement.obj_id];
        for (const auto& object : entry.dropped) ++drops[object.object.fate];
    }
    // text writes at the current y, so each call is followed by the step down to the next line.
    const auto text = [&](double dx, const std::string& content, const char* cls = nullptr) {
        out += "<text x=\"" + number(x + dx) + "\" y=\"" + number(y) + "\"";
        if (cls != nullptr) out += std::string(" class=\"") + cls + "\"";
        out += ">" + escaped(content) + "</text>\n";
    };

    out += "<g class=\"legend\">\n";
    text(0, "Scenery map", "heading");
    y += 20;
    text(0, caption + ": " + std::to_string(map.landblocks.size()) + " landblocks");
    y += 17;
    text(0, std::to_string(placed) + " placed objects");
    y += 28;

    text(0, "Placed objects", "section");
    y += 18;
    text(0, "the box of the object's model, scaled and turned");
    y += 15;
    text(0, "by its heading; colour by model id");
    y += 20;
    // The most frequent models, most frequent first.
    std::vector<std::pair<std::uint32_t, std::size_t>> ranked(models.begin(), models.end());
    // std::map yields model ids in ascending order and the sort is stable, so models with equal
    // counts stay in id order. Only the first 8 are listed.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (ranked.size() > 8) ranked.resize(8);
    for (const auto& [model, count] : ranked) {
        out += "<rect x=\"" + number(x) + "\" y=\"" + number(y - 10) + "\" width=\"14\" height=\"10\" fill=\"" +
               palette::model_colour(model) + "\" stroke=\"#000\" stroke-width=\".5\"/>\n";
        text(22, model_hex(model) + "  \u00D7 " + std::to_string(count));
        y += 16;
    }
    y += 12;

    text(0, "Dropped objects", "section");
    y += 18;
    // The drop section lists every reason in drop_fates, with 0 for reasons that never occur on
    // the map.
    if (map.with_drops) {
        text(0, "where the baker would have put them, and why not:");
        y += 18;
        for (const ObjectFate fate : drop_fates) {
            out += "<circle class=\"drop drop-" + std::string(palette::fate_slug(fate)) + "\" cx=\"" + number(x + 7) +
                   "\" cy=\"" + number(y - 4) + "\" r=\"5\"/>\n";
            const auto found = drops.find(fate);
            text(22, std::string(quillmere_scenery_bake::fate_name(fate)) + "  " +
                         std::to_string(found == drops.end() ? 0 : found->second));
            y += 17;
        }
    } else {
        text(0, "not shown (bake with --drops to see them)");
        y += 17;
    }
    y += 12;

    text(0, "Terrain", "section");
    y += 12;
    // The ramp bar uses the height-ramp gradient defined in render_svg's defs, with the lowest and
    // highest heights at its two ends.
    out += "<rect x=\"" + number(x) + "\" y=\"" + number(y) +
           "\" width=\"200\" height=\"12\" fill=\"url(#height-ramp)\" stroke=\"#111\" stroke-width=\".5\"/>\n";
    y += 26;
    text(0, "height " + number(range.low));
    out += "<text x=\"" + number(x + 200) + "\" y=\"" + number(y) + "\" text-anchor=\"end\">" + number(range.high) +
           "</text>\n";
    y += 20;
    text(0, "each cell: the two triangles of its height model;");
    y += 15;
    text(0, "zoom in to see the diagonal that splits it");
    y += 20;
    out += "<circle class=\"road\" cx=\"" + number(x + 7) + "\" cy=\"" + number(y - 4) + "\" r=\"3\"/>\n";
    text(22, "road vertex");
    y += 18;
    out += "<rect class=\"building\" x=\"" + number(x) + "\" y=\"" + number(y - 11) +
           "\" width=\"14\" height=\"12\"/>\n";
    text(22, "building footprint");
    y += 18;
    out += "<rect class=\"lb-border\" x=\"" + number(x) + "\" y=\"" + number(y - 11) +
           "\" width=\"14\" height=\"12\"/>\n";
    text(22, "landblock border and id; north is up");
    y += 18;
    out += "</g>\n";
    // The height used from the top margin down to the last line; render_svg adds both margins to
    // it.
    return y - margin;
}

}  // namespace

std::string render_svg(const MapData& map, const std::string& caption) {
    // The frame and height range are computed once over all landblocks, so colours and positions
    // agree across landblock edges.
    const Frame frame(map);
    const HeightRange range = height_range(map);

    std::string body;
    // Each layer covers all landblocks before the next one starts, so later layers paint over
    // earlier ones everywhere. The order is terrain, roads, borders, buildings, drops, then
    // placements on top.
    for (const auto& entry : map.landblocks) draw_terrain(body, frame, entry, range);
    for (const auto& entry : map.landblocks) draw_roads(body, frame, entry);
    for (const auto& entry : map.landblocks) draw_border(body, frame, entry.landblock);
    for (const auto& entry : map.landblocks) draw_buildings(body, frame, entry);
    // The clip path and the drop group are written only when the bake kept drops.
    if (map.with_drops) {
        // Objects dropped for lying outside their landblock may lie off the
        // map too; they are kept to the map's area.
        body += "<clipPath id=\"map-area\"><rect x=\"" + number(margin) + "\" y=\"" + number(margin) +
                "\" width=\"" + number(frame.width) + "\" height=\"" + number(frame.height) + "\"/></clipPath>\n";
        body += "<g class=\"drops\" clip-path=\"url(#map-area)\">\n";
        for (const auto& entry : map.landblocks) {
            for (const auto& object : entry.dropped) draw_drop(body, frame, entry, object);
        }
        body += "</g>\n";
    }
    body += "<g class=\"placements\">\n";
    for (const auto& entry : map.landblocks) {
        for (const auto& object : entry.placed) draw_placement(body, frame, entry, object);
    }
    body += "</g>\n";
    draw_scale_bar(body, frame);
    const double legend_height = draw_legend(body, map, frame, range, caption);

    // The page width is the map with its left margin, the 24-unit gap, the legend column and a
    // right margin.
    const double width = margin + frame.width + 24 + legend_width + margin;
    // The page height is whichever is taller: the map with its scale bar, or the legend with both
    // margins.
    const double height = std::max(margin + frame.height + scale_bar_space, legend_height + 2 * margin);

    std::string out;
    // The header and defs are written before the body once the page size is known. Reserving the
    // body's size plus 4096 bytes leaves room for them.
    out.reserve(body.size() + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
           "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\">\n";
    out += "<title>" + escaped("Scenery map: " + caption) + "</title>\n";
    out += "<defs>\n<style>" + std::string(style);
    // One CSS class per drop reason, named by fate_slug, matching the classes draw_drop and the
    // legend use.
    for (const ObjectFate fate : drop_fates) {
        out += ".drop-" + std::string(palette::fate_slug(fate)) + "{fill:" + std::string(palette::fate_colour(fate)) +
               "}\n";
    }
    out += "</style>\n<linearGradient id=\"height-ramp\">\n";
    for (const auto& stop : palette::height_stops()) {
        out += "<stop offset=\"" + number(stop.at) + "\" stop-color=\"" + palette::hex(stop.colour) + "\"/>\n";
    }
    out += "</linearGradient>\n</defs>\n";
    // A full-page background behind everything drawn.
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#fbfbf8\"/>\n";
    out += body;
    out += "</svg>\n";
    return out;
}

}  // namespace scenery_map
