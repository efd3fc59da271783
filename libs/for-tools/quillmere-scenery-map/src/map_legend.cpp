/*
 * Builds a legend as a column of SVG text and keys in the caller's string, to the right of the map
 * area past legend_gap. Each writer draws at the current baseline `y`, and only paragraph and
 * finish move it themselves, so callers step `y` between other lines. finish must come last: it
 * closes the group and returns the legend's height, which map_document needs to size the page.
 */
#include "map_legend.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace quillmere_scenery_map::drawing {

using svg::escaped;
using svg::number;

// The first baseline sits 14 below the top margin; SVG text stands on its y, so the first line's
// glyphs rise above that into the space below the margin.
Legend::Legend(std::string& out, const Frame& frame)
    : x(margin + frame.width + legend_gap), y(margin + 14), tiled_(frame.tiled()), out_(out) {
    out_ += "<g class=\"legend\">\n";
}

void Legend::text(double dx, const std::string& content, const char* cls) {
    out_ += "<text x=\"" + number(x + dx) + "\" y=\"" + number(y) + "\"";
    // `cls` goes into the attribute as given; only `content` is escaped.
    if (cls != nullptr) out_ += std::string(" class=\"") + cls + "\"";
    out_ += ">" + escaped(content) + "</text>\n";
}

void Legend::paragraph(double dx, std::initializer_list<std::string> lines) {
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        text(dx, *line);
        // Lines step down 15 and the last steps 20, so three lines move `y` by 15 + 15 + 20 = 50.
        y += std::next(line) == lines.end() ? 20 : 15;
    }
}

void Legend::marker_sample(const std::string& cls, const char* fill) {
    const double turn = std::numbers::pi / 8;
    // The sample is centred 8 right of the edge and 2 above the baseline, a 7 by 9 box turned by
    // pi/8 (22.5 degrees).
    out_ += "<path class=\"" + cls + "\" d=\"" +
            marker_path(x + 8, y - 2, -3.5, 3.5, -4.5, 4.5, std::cos(turn), std::sin(turn)) + "\"";
    if (fill != nullptr) out_ += std::string(" fill=\"") + fill + "\"";
    out_ += "/>\n";
}

void Legend::key_box(const char* cls) {
    // The box's top lies 11 above the baseline, so its 12 rows end 1 below it.
    out_ += std::string("<rect class=\"") + cls + "\" x=\"" + number(x) + "\" y=\"" + number(y - 11) +
            "\" width=\"14\" height=\"12\"/>\n";
}

double Legend::finish() {
    key_box("lb-border");
    text(22, "landblock border and id; north is up");
    y += 18;
    if (tiled_) {
        text(0, "scattered landblocks: side by side in rows,");
        y += 15;
        text(0, "in landblock order, not where they lie");
        y += 18;
    }
    out_ += "</g>\n";
    // The height runs from the top margin down to where a next line would stand.
    return y - margin;
}

std::string map_document(const Frame& frame, double legend_height, const std::string& title, const std::string& defs,
                         const std::string& body) {
    // The page width is the margin, the map, the gap, the legend's width and the margin.
    const double width = margin + frame.width + legend_gap + legend_width + margin;
    // The page is as tall as the taller of the map plus scale bar space and the legend with a
    // margin above and below.
    const double height = std::max(margin + frame.height + scale_bar_space, legend_height + 2 * margin);
    return svg_document(width, height, title, defs, body);
}

}  // namespace quillmere_scenery_map::drawing
