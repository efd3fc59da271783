/*
 * Draws an SVG comparing two sets of scenery placements, A and B, landblock by landblock.
 * diff_frame picks the page layout once, and every drawing step reads page positions from that
 * Frame. render_svg_diff appends layers to one body string in stacking order: ground and cell
 * grid, then shared placements as thin outlines, rings around the placements that differ, A's
 * markers, B's markers, then borders, the scale bar and the legend. The shared map_style and this
 * file's diff_style go into the document head through map_document.
 */
#include <quillmere/scenery_map/diff_map.hpp>

#include "map_drawing.hpp"
#include "map_legend.hpp"

#include <quillmere/scenery_map/render_svg.hpp>

#include <algorithm>
#include <cmath>

namespace quillmere_scenery_map {

namespace {

using namespace drawing;
using svg::escaped;
using svg::number;

// B's classes have no fill and a dashed stroke. Because B's markers are drawn after A's, a filled
// A marker at the same spot still shows through.
const char* const diff_style = R"(.ground{fill:#ecefe6}
.cell-grid{fill:none;stroke:#cfd5c6;stroke-width:.6}
.placement-shared,.placement-shared-sample{fill:none;stroke:#8c8c8c;stroke-width:.5}
.placement-a,.placement-a-sample{fill:#e66101;fill-opacity:.45;stroke:#a84800;stroke-width:.8;stroke-linejoin:round}
.placement-b,.placement-b-sample{fill:none;stroke:#1f56b4;stroke-width:1.1;stroke-dasharray:1.6 1;stroke-linejoin:round}
.ring-a{fill:none;stroke:#e66101;stroke-width:1.6}
.ring-b{fill:none;stroke:#1f56b4;stroke-width:1.6;stroke-dasharray:3 2}
)";

// Rings around the differing placements, so they stand out among the
// shared ones at any zoom; B's a little wider, so both show where they meet.
constexpr double ring_a = 9.0;
constexpr double ring_b = 11.0;

// The legend's texts keep within its width.
constexpr std::size_t longest_name = 44;

// Keeps the end of a long name and marks the cut with an ellipsis. For example, a 50-character
// name becomes the ellipsis plus its last 43 characters, 44 in all.
std::string shortened(const std::string& name) {
    if (name.size() <= longest_name) return name;
    return "\u2026" + name.substr(name.size() - (longest_name - 1));
}

// Takes x from a landblock id's high byte and y from its low byte. With no landblocks it falls
// back to a one-column tiled frame.
Frame diff_frame(const DiffMap& map) {
    std::vector<std::uint16_t> landblocks;
    for (const auto& entry : map.landblocks) landblocks.push_back(entry.landblock);
    std::sort(landblocks.begin(), landblocks.end());
    if (landblocks.empty()) return Frame::tiled(landblocks, 1);
    // The first bounds start at 0xFF and the last at 0, so the first landblock sets all four. For
    // example, 0x1234 gives x 0x12 and y 0x34.
    MapGrid grid{0xFF, 0, 0xFF, 0};
    for (const std::uint16_t lb : landblocks) {
        grid.x_first = std::min(grid.x_first, unsigned{lb} >> 8);
        grid.x_last = std::max(grid.x_last, unsigned{lb} >> 8);
        grid.y_first = std::min(grid.y_first, unsigned{lb} & 0xFFU);
        grid.y_last = std::max(grid.y_last, unsigned{lb} & 0xFFU);
    }
    const std::size_t span = std::size_t{grid.columns()} * grid.rows();
    // Landblocks stay where they lie in the world when their bounding rectangle is at most four
    // times their count and within the cap. For example, 3 landblocks in a 3 x 3 rectangle give 9
    // <= 12.
    if (span <= 4 * landblocks.size() && span <= most_diff_map_landblocks) return Frame(grid);
    // Otherwise they are tiled in a near-square. For example, 10 landblocks give ceil(sqrt(10)) =
    // 4 columns.
    const auto columns = static_cast<unsigned>(std::ceil(std::sqrt(static_cast<double>(landblocks.size()))));
    return Frame::tiled(landblocks, columns);
}

void draw_ground(std::string& out, const Frame& frame, std::uint16_t landblock) {
    const double left = frame.page_x(landblock, 0.0);
    // The page top comes from the landblock's far y edge, at landblock_units, because page y runs
    // opposite to world y.
    const double top = frame.page_y(landblock, landblock_units);
    out += "<rect class=\"ground\" x=\"" + number(left) + "\" y=\"" + number(top) +
           "\" width=\"192\" height=\"192\"/>\n";
    std::string d;
    // Only the inner lines, i = 1 to cells - 1, are drawn here. The outer edge is left to
    // draw_border.
    for (int i = 1; i < cells; ++i) {
        d += "M" + point(left + i * cell_units, top) + "v192";
        d += "M" + point(left, top + i * cell_units) + "h192";
    }
    out += "<path class=\"cell-grid\" d=\"" + d + "\"/>\n";
}

void draw_ring(std::string& out, const Frame& frame, std::uint16_t landblock, const char* side,
               const DiffMarker& marker) {
    // B's ring is the wider one, so where an A ring and a B ring share a centre, both stay
    // visible.
    out += "<circle class=\"ring-" + std::string(side) + "\" cx=\"" +
           number(frame.page_x(landblock, marker.placement.x)) + "\" cy=\"" +
           number(frame.page_y(landblock, marker.placement.y)) + "\" r=\"" +
           number(side == std::string_view("a") ? ring_a : ring_b) + "\"/>\n";
}

void draw_marker(std::string& out, const Frame& frame, std::uint16_t landblock, const char* side,
                 const DiffMarker& marker) {
    // The tooltip names the side, then the marker's note, then the placement's details. It is
    // escaped as a whole because the note is free text.
    out += "<path class=\"placement-" + std::string(side) + "\" d=\"" +
           placement_marker(frame, landblock, marker.placement, std::nullopt) + "\"><title>" +
           escaped(std::string(side == std::string_view("a") ? "A" : "B") + ": " + marker.note + "\n" +
                   placement_tooltip(landblock, marker.placement)) +
           "</title></path>\n";
}

// The legend; returns its height.
double draw_legend(std::string& out, const DiffMap& map, const Frame& frame) {
    std::size_t a_count = 0;
    std::size_t b_count = 0;
    std::size_t shared = 0;
    // Sums the differing and shared placements over every landblock, including those with no
    // entries on a side.
    for (const auto& entry : map.landblocks) {
        a_count += entry.a.size();
        b_count += entry.b.size();
        shared += entry.shared.size();
    }
    Legend legend(out, frame);
    double& y = legend.y;  // moves down line by line

    legend.text(0, "Scenery diff", "heading");
    y += 20;
    const std::size_t drawn = map.landblocks.size();
    // The count includes the landblocks that were left out. For example, 12 drawn and 3 left out
    // reads "15 landblocks differ, 12 drawn".
    legend.text(0, std::to_string(drawn + map.left_out) +
                       (drawn + map.left_out == 1 ? " landblock differs" : " landblocks differ") +
                       (map.left_out > 0 ? ", " + std::to_string(drawn) + " drawn" : std::string()));
    y += 28;
    legend.text(0, "Placements that differ", "section");
    y += 22;
    legend.marker_sample("placement-a-sample");
    legend.text(22, "A: " + shortened(map.a_name));
    y += 15;
    legend.text(22, std::to_string(a_count) + " of A's placements, circled");
    y += 24;
    legend.marker_sample("placement-b-sample");
    legend.text(22, "B: " + shortened(map.b_name));
    y += 15;
    legend.text(22, std::to_string(b_count) + " of B's placements, circled");
    y += 24;
    legend.marker_sample("placement-shared-sample");
    legend.text(22, std::to_string(shared) + (shared == 1 ? " placement" : " placements") + " the same in both");
    y += 22;
    legend.paragraph(0, {"each a box of " + number(smallest_marker) + " m turned by its heading; the",
                         "tick points along the model's +y axis (north at",
                         "heading 0\u00B0); the tooltip says what differs"});
    return legend.finish();
}

}  // namespace

std::string render_diff_svg(const DiffMap& map) {
    // The frame is chosen before anything is drawn, so every layer places each landblock in the
    // same spot.
    const Frame frame = diff_frame(map);
    std::string body;
    for (const auto& entry : map.landblocks) draw_ground(body, frame, entry.landblock);
    body += "<g class=\"placements\">\n";
    for (const auto& entry : map.landblocks) {
        // Shared placements come first, so everything that differs lies above them.
        for (const auto& p : entry.shared) {
            body += "<path class=\"placement-shared\" d=\"" + placement_marker(frame, entry.landblock, p, std::nullopt) +
                    "\"><title>" + escaped("the same in A and B\n" + placement_tooltip(entry.landblock, p)) +
                    "</title></path>\n";
        }
    }
    // All rings are drawn before any marker, so no ring covers a marker of either side.
    for (const auto& entry : map.landblocks) {
        for (const auto& marker : entry.a) draw_ring(body, frame, entry.landblock, "a", marker);
        for (const auto& marker : entry.b) draw_ring(body, frame, entry.landblock, "b", marker);
    }
    for (const auto& entry : map.landblocks) {
        for (const auto& marker : entry.a) draw_marker(body, frame, entry.landblock, "a", marker);
    }
    // B's markers are drawn in a loop of their own, after every A marker, so B lies on top across
    // landblock boundaries too.
    for (const auto& entry : map.landblocks) {
        for (const auto& marker : entry.b) draw_marker(body, frame, entry.landblock, "b", marker);
    }
    body += "</g>\n";
    // Borders come after the placements, so markers never hide them.
    for (const auto& entry : map.landblocks) draw_border(body, frame, entry.landblock);
    draw_scale_bar(body, frame);
    const double legend_height = draw_legend(body, map, frame);
    // The document title carries the full names. Only the legend shortens them.
    return map_document(frame, legend_height, "Scenery diff: A " + map.a_name + ", B " + map.b_name,
                        "<style>" + std::string(map_style) + diff_style + "</style>\n", body);
}

}  // namespace quillmere_scenery_map
