#pragma once

// The legend beside both maps, the scenery map and the map of two bakes'
// differences, and the page that holds a map and its legend.

#include "map_drawing.hpp"

#include <initializer_list>
#include <string>

namespace quillmere_scenery_map::drawing {

// Writes a legend into `out` line by line, down from its top right of the
// map area; `y` is where the next line stands and callers move it down.
class Legend {
public:
    // Opens the legend's group.
    Legend(std::string& out, const Frame& frame);

    const double x;  // the legend's left edge
    double y;        // the next line's baseline

    // A line of text `dx` right of the left edge, of class `cls` when given.
    void text(double dx, const std::string& content, const char* cls = nullptr);

    // Lines of text `dx` right of the left edge, 15 apart, and 20 from the
    // last to what follows.
    void paragraph(double dx, std::initializer_list<std::string> lines);

    // A placement marker of class `cls`, turned a little, with its tick;
    // filled with `fill` when given.
    void marker_sample(const std::string& cls, const char* fill = nullptr);

    // A 14 x 12 box of class `cls`, the key of what the map draws with it.
    void key_box(const char* cls);

    // The key of the landblock borders, last in both legends; closes the
    // group and returns the legend's height.
    double finish();

private:
    bool tiled_;  // the landblocks drawn side by side
    std::string& out_;
};

// The document of a map drawn in `frame` with a legend `legend_height` tall
// beside it (see svg_document).
[[nodiscard]] std::string map_document(const Frame& frame, double legend_height, const std::string& title,
                                       const std::string& defs, const std::string& body);

}  // namespace quillmere_scenery_map::drawing
