/*
 * Builds the scenery map's words and shapes for damaged landblocks and dropped objects.
 * drop_figures switches on an object's fate and turns the figures the bake recorded into one
 * tooltip line, formatted by figure and range. damage_pattern and damage_style belong in the map's
 * definitions and style, because draw_damage_hatch and draw_damage draw only by class and both
 * classes point to the pattern's id. draw_damage_hatch lays one hatched path over all damaged
 * landblocks, and draw_damage then draws each one's outline with its records as a tooltip.
 */
#include "map_notes.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/scenery_map/palette.hpp>

#include <charconv>
#include <cmath>

namespace quillmere_scenery_map::drawing {

namespace {

using quillmere_scenery_bake::ObjectFate;

// Six significant digits, shortest form: "0.25", "0.613245", "1e-07".
std::string figure(double value) {
    char text[32];
    // General format with 6 digits gives at most a sign, six digits, a point and an exponent, well
    // under 32 characters; `ptr` marks where the text ends.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

std::string range(double low, double high) { return figure(low) + " \u2026 " + figure(high); }

// The bake's single-precision figures, widened exactly.
std::string figure(float value) { return figure(static_cast<double>(value)); }
// Widening a float to double is exact, so the text shows the float's own value rounded to six
// digits.
std::string range(float low, float high) { return range(static_cast<double>(low), static_cast<double>(high)); }

// The vertex whose road bits the baker tested for a position (a position on
// the far edge tests vertex 8), and its road bits; nothing without terrain.
std::string road_vertex(const LandblockMap& entry, float x, float y) {
    // Cells are 24 units, so x 30 gives column 1 and x 192, the far edge, gives 8; a negative
    // position floors below 0 and is caught next.
    const int cx = static_cast<int>(std::floor(x / 24.0F));
    const int cy = static_cast<int>(std::floor(y / 24.0F));
    constexpr int side = quillmere_dat::landblock::vertices_per_side;
    // Without terrain, or for a vertex outside the grid, the line says only "on a road".
    if (!entry.terrain || cx < 0 || cy < 0 || cx >= side || cy >= side) return "on a road";
    // Terrain words run x-major: vertex (cx, cy) is at cx * side + cy.
    const std::uint16_t word = entry.terrain->words[static_cast<std::size_t>(cx * side + cy)];
    return "on a road: vertex (" + std::to_string(cx) + ", " + std::to_string(cy) + ") has road bits " +
           std::to_string(quillmere_dat::landblock::road_bits(word));
}

}  // namespace

std::string damage_label(quillmere_dat::RecordKind kind, bool baked_as_read) {
    using quillmere_dat::RecordKind;
    const std::string what = "damaged: ";
    // A record baked as read says so whatever its kind.
    if (baked_as_read) return what + "baked as its chain gives it";
    switch (kind) {
        case RecordKind::terrain: return what + "nothing baked";
        case RecordKind::objects: return what + "no buildings";
        case RecordKind::scene: return what + "it places nothing";
        case RecordKind::gfxobj: return what + "no mesh";
        case RecordKind::setup: return what + "made of its other parts";
        // A region falls through to the common line after the switch.
        case RecordKind::region: break;
    }
    return what + "nothing baked";  // a region that does not decode opens no world
}

std::string damage_pattern() {
    // Stripes at 45 degrees, 3 wide and 7.8 apart, drawn into an upright
    // 11-unit tile (the band along its diagonal and the corners of the bands
    // beside it): a renderer repeats an upright tile quickly, where a turned
    // one (patternTransform) costs it a transformed lookup per pixel.
    return std::string("<pattern id=\"damage-hatch\" width=\"11\" height=\"11\" patternUnits=\"userSpaceOnUse\">"
                       "<path d=\"M11 0H8.88L0 8.88V11H2.12L11 2.12ZM2.12 0H0V2.12ZM11 8.88V11H8.88Z\" fill=\"") +
           palette::damage_colour + "\" fill-opacity=\".45\"/></pattern>\n";
}

std::string damage_style() {
    // The damaged area and its outline share one dashed 2-wide stroke in the damage colour.
    const std::string line = std::string("stroke:") + palette::damage_colour + ";stroke-width:2;stroke-dasharray:6 4";
    // The outline has no fill, but pointer-events:all lets its inside still catch the pointer, so
    // hovering anywhere in the landblock shows the group's title.
    return ".damage-hatch{fill:url(#damage-hatch)}\n.damaged-area{fill:url(#damage-hatch);" + line +
           "}\n.damaged-outline{fill:none;pointer-events:all;" + line + "}\n";
}

std::string drop_figures(const LandblockMap& entry, const MapObject& object) {
    const auto& p = object.object.placement;
    const auto& figures = object.figures;
    switch (object.object.fate) {
        case ObjectFate::dropped_by_frequency:
            // Every comparison with NaN is false, so a NaN frequency can never be above any
            // threshold.
            if (std::isnan(figures.frequency)) return "frequency NaN: never above its vertex's threshold";
            return "frequency " + figure(figures.frequency) + ", not above its vertex's threshold " +
                   figure(figures.frequency_threshold);
        case ObjectFate::dropped_by_skip_marker:
            return "skip marker " + std::to_string(figures.skip_marker) + ": never placed";
        case ObjectFate::dropped_out_of_bounds:
            // The bounds shown are 0 … 192, one landblock's side.
            return "x " + figure(p.x) + ", y " + figure(p.y) + ": outside " + range(0, landblock_units);
        case ObjectFate::dropped_on_road: return road_vertex(entry, p.x, p.y);
        case ObjectFate::dropped_by_slope: {
            const auto& slope = object.object.workings.slope;
            // A slope the bake did not record shows as "?".
            return "slope " + (slope ? figure(*slope) : std::string("?")) + " outside " +
                   range(figures.min_slope, figures.max_slope);
        }
        case ObjectFate::dropped_without_mesh:
            return "model " + quillmere_dat::file_ids::file_id_text(p.obj_id) + " has no mesh (missing or undecodable)";
        case ObjectFate::dropped_by_overlap: {
            // Without a recorded footprint the line leaves out the box.
            if (!object.object.footprint) return "overlaps a building or an object placed before it";
            const auto& box = *object.object.footprint;
            return "footprint x " + range(box.min_x, box.max_x) + ", y " + range(box.min_y, box.max_y) +
                   " overlaps a building or an object placed before it";
        }
        case ObjectFate::placed: break;
    }
    // A placed object, or a fate outside the listed ones, gives an empty line.
    return {};
}

void draw_damage_hatch(std::string& out, const Frame& frame, const MapData& map) {
    std::string d;
    for (const auto& entry : map.landblocks) {
        if (entry.damage.empty()) continue;
        // Each damaged landblock adds a subpath from its north-west corner (page_y of y 192, since
        // north is up) going right, down and back 192 units, so one path holds them all.
        d += "M" + point(frame.page_x(entry.landblock, 0.0), frame.page_y(entry.landblock, landblock_units)) +
             "h192v192h-192z";
    }
    // With no damaged landblock, no element is written.
    if (!d.empty()) out += "<path class=\"damage-hatch\" d=\"" + d + "\"/>\n";
}

void draw_damage(std::string& out, const Frame& frame, const LandblockMap& entry) {
    if (entry.damage.empty()) return;
    const double left = frame.page_x(entry.landblock, 0.0);
    const double top = frame.page_y(entry.landblock, landblock_units);
    std::string reasons;
    // The tooltip gives one line per damaged record, its file id and then its reason.
    for (const auto& problem : entry.damage) {
        if (!reasons.empty()) reasons += "\n";
        reasons += quillmere_dat::file_ids::file_id_text(problem.file_id) + ": " + problem.reason;
    }
    out += "<g class=\"damaged\"><title>" + svg::escaped(reasons) + "</title>\n";
    out += "<rect class=\"damaged-outline\" x=\"" + svg::number(left) + "\" y=\"" + svg::number(top) +
           "\" width=\"192\" height=\"192\"/>\n";
    out += "</g>\n";
}

}  // namespace quillmere_scenery_map::drawing
