/*
 * Builds the scenery map SVG from MapData. render_svg works out the Frame, height range and model
 * colours once, then appends layers to one body string in stacking order: terrain images, gaps
 * without terrain, roads, buildings, damage, optional drops, placements, borders, scale bar and
 * legend. It then writes the style and gradient definitions and hands everything to map_document.
 * SvgViewer's picture mode lowers the terrain resolution, merges placements and drops into a few
 * paths, and leaves out tooltips. The shapes for drop reasons are built once and cached.
 * Placements take their colour from their model's rank by frequency.
 */
#include <quillmere/scenery_map/render_svg.hpp>

#include "map_drawing.hpp"
#include "map_legend.hpp"
#include "map_notes.hpp"

#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/scenery_map/palette.hpp>
#include <quillmere/scenery_map/svg_text.hpp>
#include <quillmere/scenery_map/terrain_image.hpp>

#include <quillmere/world/landblocks.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace quillmere_scenery_map {

namespace {

using quillmere_scenery_bake::ObjectFate;
using svg::escaped;
using svg::number;

using namespace drawing;

// Terrain words are indexed x * side + y, with x as the outer index, in both road drawers.
constexpr int side = quillmere_dat::landblock::vertices_per_side;

// This order sets the order of the legend rows, the merged drop layers and the style rules. It
// also lists the only fates drop_shape builds shapes for.
const ObjectFate drop_fates[] = {
    ObjectFate::dropped_by_frequency, ObjectFate::dropped_by_skip_marker, ObjectFate::dropped_out_of_bounds,
    ObjectFate::dropped_on_road,      ObjectFate::dropped_by_slope,       ObjectFate::dropped_without_mesh,
    ObjectFate::dropped_by_overlap,
};

// How many objects of each model the map places, and the models the legend
// lists: the most frequent (ties by id), each in a colour of its own.
struct ModelListing {
    std::vector<std::pair<std::uint32_t, std::size_t>> listed;  // model and count, most frequent first
    std::size_t others = 0;                                      // models not listed
    std::size_t other_objects = 0;                               // objects of those models
    std::uint32_t first_other = 0;                               // the commonest of them
    std::map<std::uint32_t, std::size_t> rank;                   // of the listed models

    explicit ModelListing(const MapData& map) {
        // A std::map counts by model id, so the entries come out in ascending id order. The stable
        // sort by count then breaks ties by the lower id. For example, counts {2: 3, 5: 3, 9: 7}
        // become 9, 2, 5.
        std::map<std::uint32_t, std::size_t> models;
        for (const auto& entry : map.landblocks) {
            for (const auto& object : entry.placed) ++models[object.object.placement.obj_id];
        }
        listed.assign(models.begin(), models.end());
        std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        // Past the limit, the rest are folded into totals. The first model past the cut is the
        // most frequent of the unlisted ones.
        if (listed.size() > palette::listed_model_count) {
            first_other = listed[palette::listed_model_count].first;
            for (auto it = listed.begin() + palette::listed_model_count; it != listed.end(); ++it) {
                ++others;
                other_objects += it->second;
            }
            listed.resize(palette::listed_model_count);
        }
        // A listed model's rank is its palette slot.
        for (std::size_t i = 0; i < listed.size(); ++i) rank.emplace(listed[i].first, i);
    }

    [[nodiscard]] std::string colour(std::uint32_t model_id) const {
        const auto found = rank.find(model_id);
        // A listed model takes its slot's colour. Any other model's colour is chosen from its id
        // alone.
        return found != rank.end() ? palette::listed_model_colour(found->second) : palette::other_model_colour(model_id);
    }
};

// The counts of dropped objects by reason.
std::map<ObjectFate, std::size_t> drop_counts(const MapData& map) {
    // Only reasons that occur get a key, so callers look counts up with find.
    std::map<ObjectFate, std::size_t> drops;
    for (const auto& entry : map.landblocks) {
        for (const auto& object : entry.dropped) ++drops[object.object.fate];
    }
    return drops;
}

std::size_t total(const std::map<ObjectFate, std::size_t>& counts) {
    std::size_t sum = 0;
    for (const auto& [fate, count] : counts) sum += count;
    return sum;
}

// A plus sign's outline around the origin, its arms 1.8 wide and 5.2 long.
std::array<Offset, 12> plus_points() {
    // a is half an arm's width and b half its length, giving the 12 corners of the plus.
    constexpr double a = 0.9, b = 2.6;
    return {{{-a, -b}, {a, -b}, {a, -a}, {b, -a}, {b, a}, {a, a}, {a, b}, {-a, b}, {-a, a}, {-b, a}, {-b, -a}, {-a, -a}}};
}

// The shape of a drop reason, about 5 units across: a dot, a bar, a triangle
// pointing down or up, a diamond, a plus or a cross. `start` is where its
// outline begins, in hundredths from the object's point; `outline` the rest
// of its path data.
struct DropShape {
    std::int64_t start_x = 0;
    std::int64_t start_y = 0;
    std::string outline;
};

DropShape make_drop_shape(ObjectFate fate) {
    svg::PathData d;
    // Outlines the points into d and starts the shape at the first point, in hundredths.
    const auto polygon = [&](const auto& points) {
        polygon_outline(d, points);
        return DropShape{svg::PathData::hundredths(points[0].first), svg::PathData::hundredths(points[0].second),
                         d.take()};
    };
    switch (fate) {
        case ObjectFate::dropped_by_frequency:  // two half circles
            // Two arcs of radius 1.9, each moving 3.8 across, make a circle. It starts 1.9 left of
            // the point, which is why start_x is -190.
            d.command('a').value(1.9).value(1.9).value(0.0).value(1.0).value(0.0).value(3.8).value(0.0);
            d.value(1.9).value(1.9).value(0.0).value(1.0).value(0.0).value(-3.8).value(0.0).command('z');
            return DropShape{-190, 0, d.take()};
        case ObjectFate::dropped_by_skip_marker:
            return polygon(std::array<Offset, 4>{{{-2.6, -1}, {2.6, -1}, {2.6, 1}, {-2.6, 1}}});
        case ObjectFate::dropped_out_of_bounds:
            return polygon(std::array<Offset, 3>{{{-2.6, -1.6}, {2.6, -1.6}, {0, 2.8}}});
        case ObjectFate::dropped_by_slope:
            return polygon(std::array<Offset, 3>{{{-2.6, 1.6}, {2.6, 1.6}, {0, -2.8}}});
        case ObjectFate::dropped_on_road:
            return polygon(std::array<Offset, 4>{{{0, -2.8}, {2.8, 0}, {0, 2.8}, {-2.8, 0}}});
        case ObjectFate::dropped_without_mesh: return polygon(plus_points());
        case ObjectFate::dropped_by_overlap:
        // placed shares the cross case, so the switch covers every enumerator, but drop_shape only
        // builds shapes for the fates in drop_fates.
        case ObjectFate::placed: {
            // The plus turned by 45 degrees.
            auto points = plus_points();
            for (auto& [px, py] : points) {
                // Turns each point by 45 degrees: x' = (x - y)/sqrt 2 and y' = (x + y)/sqrt 2. The
                // new x is held aside because py is overwritten first. For example, (0.9, -2.6)
                // becomes about (2.47, -1.20).
                const double turned_x = (px - py) * std::numbers::sqrt2 / 2;
                py = (px + py) * std::numbers::sqrt2 / 2;
                px = turned_x;
            }
            return polygon(points);
        }
    }
    // Reached only for a value outside the enumerators. It gives an empty shape.
    return {};
}

const DropShape& drop_shape(ObjectFate fate) {
    // This function-local static is built once, on first use, and indexed by the fate's numeric
    // value. Fates missing from drop_fates keep an empty DropShape.
    static const std::array<DropShape, quillmere_scenery_bake::object_fate_count> shapes = [] {
        std::array<DropShape, quillmere_scenery_bake::object_fate_count> made;
        for (const ObjectFate f : drop_fates) made[static_cast<std::size_t>(f)] = make_drop_shape(f);
        return made;
    }();
    return shapes[static_cast<std::size_t>(fate)];
}

// Path data of a drop reason's shape around page point (x, y).
std::string drop_path(ObjectFate fate, double x, double y) {
    const DropShape& shape = drop_shape(fate);
    svg::PathData d;
    // The absolute start is the point in hundredths plus the shape's offset. The cached outline
    // text is appended unchanged.
    d.command('M').pair(svg::PathData::hundredths(x) + shape.start_x, svg::PathData::hundredths(y) + shape.start_y);
    return d.take() + shape.outline;
}

// A landblock without terrain: absent, or damaged (then draw_damage says so).
void draw_terrain_gaps(std::string& out, const Frame& frame, const LandblockMap& entry) {
    // Nothing is drawn when terrain exists, or when the damage list names this landblock's terrain
    // record, since draw_damage marks that case.
    if (entry.terrain) return;
    for (const auto& problem : entry.damage) {
        if (quillmere_dat::file_ids::is_landblock_terrain(problem.file_id)) return;
    }
    const double left = frame.page_x(entry.landblock, 0.0);
    const double top = frame.page_y(entry.landblock, landblock_units);
    out += "<rect class=\"no-terrain\" x=\"" + number(left) + "\" y=\"" + number(top) +
           "\" width=\"192\" height=\"192\"/>\n";
    // The label is centred across the 192-unit block, a little below its middle.
    out += "<text class=\"no-terrain-label\" x=\"" + number(left + 96) + "\" y=\"" + number(top + 100) +
           "\" text-anchor=\"middle\">no terrain</text>\n";
}

// Where the map's landblocks go: where they lie in the world, or side by
// side in rows when they are scattered.
Frame map_frame(const MapData& map) {
    std::vector<std::uint16_t> landblocks;
    for (const auto& entry : map.landblocks) landblocks.push_back(entry.landblock);
    std::ranges::sort(landblocks);
    // drawn_side_by_side decides between world placement over the map grid and rows of columns.
    if (!drawn_side_by_side(landblocks)) return Frame(map_grid(map));
    return Frame::tiled(landblocks, side_by_side_columns(landblocks.size()));
}

std::string terrain_image(double x, double y, double width, double height, const std::string& png) {
    // preserveAspectRatio none stretches the raster to exactly the given rectangle. The PNG is
    // embedded as a base64 data URI.
    return "<image class=\"terrain\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) +
           "\" height=\"" + number(height) + "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64," +
           svg::base64(png) + "\"/>\n";
}

// The terrain as one picture of the map's rectangle, or a picture per
// landblock when they are drawn side by side.
// Pixels to a cell side for the terrain: as a browser zooms in, or no more
// than a picture shows.
int terrain_resolution(const MapGrid& grid, SvgViewer viewer) {
    // Outside picture mode, the full resolution is used. In a picture, it is ceil(cell_units x
    // pixels per metre), clamped between 1 and the full resolution.
    const int most = terrain_pixels_per_cell(grid);
    if (!viewer.picture()) return most;
    const double shown = std::ceil(cell_units * viewer.picture_pixels_per_metre);
    return shown >= most ? most : std::max(1, static_cast<int>(shown));
}

std::expected<void, quillmere_common::ContextError> draw_terrain(std::string& out, const Frame& frame,
                                                                 const MapData& map, const HeightRange& range,
                                                                 SvgViewer viewer) {
    // A world-placed map gets one raster covering the whole grid, set at the margin. QM_TRY
    // returns an encoding error to the caller.
    if (!frame.tiled()) {
        const auto png =
            QM_TRY(encode_png(terrain_raster(map, frame.grid, range, terrain_resolution(frame.grid, viewer))));
        out += terrain_image(margin, margin, frame.width, frame.height, png);
        return {};
    }
    // For tiles, the resolution is computed from a grid the size of the tiled page, so every tile
    // shares one pixels-per-cell value.
    const auto columns = static_cast<unsigned>(frame.width / landblock_units);
    const auto rows = static_cast<unsigned>(frame.height / landblock_units);
    const int pixels_per_cell = terrain_resolution(MapGrid{0, columns - 1, 0, rows - 1}, viewer);
    for (const auto& entry : map.landblocks) {
        const unsigned x = entry.landblock >> 8;
        const unsigned y = entry.landblock & 0xFFU;
        // Each landblock is rasterised alone through a one-landblock grid taken from its id's high
        // (x) and low (y) bytes.
        const auto png = QM_TRY(encode_png(terrain_raster(map, MapGrid{x, x, y, y}, range, pixels_per_cell)));
        out += terrain_image(frame.page_x(entry.landblock, 0.0), frame.page_y(entry.landblock, landblock_units),
                             landblock_units, landblock_units, png);
    }
    return {};
}

// Roads of a map drawn side by side: each landblock's own, joined inside it.
void draw_tiled_roads(std::string& out, const Frame& frame, const MapData& map) {
    std::string d;
    for (const auto& entry : map.landblocks) {
        if (!entry.terrain) continue;
        // Neighbours are checked only within this landblock, so tiled roads never join across
        // tiles.
        const auto is_road = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < side && y < side &&
                   quillmere_dat::landblock::road_bits(entry.terrain->words[static_cast<std::size_t>(x * side + y)]) != 0;
        };
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (!is_road(x, y)) continue;
                const std::string here = "M" + point(frame.page_x(entry.landblock, x * cell_units),
                                                     frame.page_y(entry.landblock, y * cell_units));
                const bool east = is_road(x + 1, y);
                const bool north = is_road(x, y + 1);
                // Each joined pair is drawn once, from its west or south end. Page y runs
                // downward, so north is v-24.
                if (east) d += here + "h24";
                if (north) d += here + "v-24";
                // A road vertex with no road neighbour on any side gets a zero-length segment.
                if (!east && !north && !is_road(x - 1, y) && !is_road(x, y - 1)) d += here + "h0";
            }
        }
    }
    // With no road vertices, no path elements are written.
    if (d.empty()) return;
    out += "<path class=\"road-casing\" d=\"" + d + "\"/>\n<path class=\"road\" d=\"" + d + "\"/>\n";
}

// Roads on the map's grid of terrain vertices, 24 units apart: a vertex
// carries road when a landblock holding it says so (a vertex on a border
// belongs to both landblocks). Each pair of road vertices side by side, east
// or north, is joined; a road vertex with no such neighbour is a dot.
void draw_roads(std::string& out, const Frame& frame, const MapData& map) {
    if (frame.tiled()) {
        draw_tiled_roads(out, frame, map);
        return;
    }
    // Vertices form a shared grid with one more vertex than cells along each side. For example,
    // two landblocks across give 2 x cells + 1 columns, so a border column is shared.
    const std::size_t columns = std::size_t{frame.grid.columns()} * cells + 1;
    const std::size_t rows = std::size_t{frame.grid.rows()} * cells + 1;
    std::vector<unsigned char> road(columns * rows, 0);
    const auto at = [&](std::size_t gx, std::size_t gy) { return gy * columns + gx; };
    bool any = false;
    for (const auto& entry : map.landblocks) {
        if (!entry.terrain) continue;
        // Offsets are in vertices from the grid's first landblock, so neighbouring landblocks meet
        // on their shared border row or column.
        const std::size_t x0 = std::size_t{(entry.landblock >> 8) - frame.grid.x_first} * cells;
        const std::size_t y0 = std::size_t{(entry.landblock & 0xFFU) - frame.grid.y_first} * cells;
        for (int x = 0; x < side; ++x) {
            for (int y = 0; y < side; ++y) {
                const std::uint16_t word = entry.terrain->words[static_cast<std::size_t>(x * side + y)];
                if (quillmere_dat::landblock::road_bits(word) == 0) continue;
                // Marks are only ever set, never cleared, so a border vertex is road when either
                // landblock holding it says so.
                road[at(x0 + static_cast<std::size_t>(x), y0 + static_cast<std::size_t>(y))] = 1;
                any = true;
            }
        }
    }
    if (!any) return;
    // The bounds check stops lookups past the east and north edges. The west and south checks
    // below guard index 0 themselves.
    const auto is_road = [&](std::size_t gx, std::size_t gy) { return gx < columns && gy < rows && road[at(gx, gy)]; };
    std::string d;
    for (std::size_t gy = 0; gy < rows; ++gy) {
        for (std::size_t gx = 0; gx < columns; ++gx) {
            if (!road[at(gx, gy)]) continue;
            // gy = 0 is the map's south edge, at the bottom of the page: margin + height.
            const std::string here = "M" + point(margin + static_cast<double>(gx) * cell_units,
                                                 margin + frame.height - static_cast<double>(gy) * cell_units);
            const bool east = is_road(gx + 1, gy);
            const bool north = is_road(gx, gy + 1);
            if (east) d += here + "h24";
            if (north) d += here + "v-24";
            // Joins run only east and north, so a vertex joined only from the west or south is
            // already covered. This test finds vertices with no road neighbour at all.
            if (!east && !north && !(gx > 0 && is_road(gx - 1, gy)) && !(gy > 0 && is_road(gx, gy - 1))) {
                d += here + "h0";
            }
        }
    }
    out += "<path class=\"road-casing\" d=\"" + d + "\"/>\n<path class=\"road\" d=\"" + d + "\"/>\n";
}

void draw_buildings(std::string& out, const Frame& frame, const LandblockMap& entry) {
    for (const auto& box : entry.buildings) {
        // Boxes whose minimum exceeds their maximum are skipped.
        if (!(box.min_x <= box.max_x && box.min_y <= box.max_y)) continue;
        // The rectangle's top is max_y because page y runs opposite to world y.
        out += "<rect class=\"building\" x=\"" + number(frame.page_x(entry.landblock, box.min_x)) + "\" y=\"" +
               number(frame.page_y(entry.landblock, box.max_y)) + "\" width=\"" +
               number(static_cast<double>(box.max_x) - static_cast<double>(box.min_x)) + "\" height=\"" +
               number(static_cast<double>(box.max_y) - static_cast<double>(box.min_y)) + "\"/>\n";
    }
}

void draw_placement(std::string& out, const Frame& frame, const LandblockMap& entry, const MapObject& object,
                    const ModelListing& models) {
    const auto& p = object.object.placement;
    // The marker is sized by the model's extent and filled by model colour. Its tooltip gives the
    // placement's details.
    out += "<path class=\"placement\" d=\"" + placement_marker(frame, entry.landblock, p, object.model_extent) +
           "\" fill=\"" + models.colour(p.obj_id) + "\"><title>" + escaped(placement_tooltip(entry.landblock, p)) +
           "</title></path>\n";
}

// The placements of a landblock for a picture: one shape per colour.
void draw_merged_placements(std::string& out, const Frame& frame, const LandblockMap& entry,
                            const ModelListing& models) {
    // Keying by colour gives one path per colour, written in sorted colour order so the output is
    // repeatable.
    std::map<std::string, std::string> shapes;  // path data by colour
    for (const auto& object : entry.placed) {
        const auto& p = object.object.placement;
        shapes[models.colour(p.obj_id)] += placement_marker(frame, entry.landblock, p, object.model_extent);
    }
    for (const auto& [colour, d] : shapes) {
        out += "<path class=\"placement\" d=\"" + d + "\" fill=\"" + colour + "\"/>\n";
    }
}

void draw_drop(std::string& out, const Frame& frame, const LandblockMap& entry, const MapObject& object) {
    const auto& p = object.object.placement;
    const ObjectFate fate = object.object.fate;
    // For these two reasons, the location line in the tooltip starts with "would stand at ".
    const bool would = fate == ObjectFate::dropped_by_frequency || fate == ObjectFate::dropped_by_skip_marker;
    out += "<path class=\"drop drop-" + std::string(palette::fate_slug(fate)) + "\" d=\"" +
           drop_path(fate, frame.page_x(entry.landblock, p.x), frame.page_y(entry.landblock, p.y)) + "\"><title>" +
           escaped("dropped: " + std::string(quillmere_scenery_bake::fate_name(fate)) + "\n" +
                   drop_figures(entry, object) + "\nmodel " +
                   quillmere_dat::file_ids::file_id_text(p.obj_id) + "\n" + (would ? "would stand at " : "") + where(entry.landblock, p) + "\n" +
                   source(p)) +
           "</title></path>\n";
}

void draw_drops(std::string& out, const Frame& frame, const MapData& map, std::size_t count, SvgViewer viewer) {
    // Objects dropped for lying outside their landblock may lie off the map
    // too; they are kept to the map's area.
    out += "<clipPath id=\"map-area\"><rect x=\"" + number(margin) + "\" y=\"" + number(margin) + "\" width=\"" +
           number(frame.width) + "\" height=\"" + number(frame.height) + "\"/></clipPath>\n";
    // Separate elements with tooltips are used only up to the limit, and never in picture mode.
    if (count <= most_drops_with_tooltips && !viewer.picture()) {
        out += "<g class=\"drops\" clip-path=\"url(#map-area)\">\n";
        for (const auto& entry : map.landblocks) {
            for (const auto& object : entry.dropped) draw_drop(out, frame, entry, object);
        }
        out += "</g>\n";
        return;
    }
    // Too many for an element each: one path of shapes per reason and
    // landblock. Small paths let the browser skip those off the screen.
    out += "<g class=\"drops-merged\" clip-path=\"url(#map-area)\">\n";
    for (const auto& entry : map.landblocks) {
        // Positions are whole hundredths, so relative moves add up exactly. For example, starts at
        // (1000, 2000) and then (1500, 1800) give the move m 500,-200.
        for (const ObjectFate fate : drop_fates) {
            // Each shape after the first starts with a move from where the
            // one before started.
            const DropShape& shape = drop_shape(fate);
            std::string d;
            std::int64_t last_x = 0;
            std::int64_t last_y = 0;
            for (const auto& object : entry.dropped) {
                if (object.object.fate != fate) continue;
                const auto& p = object.object.placement;
                const std::int64_t x = svg::PathData::hundredths(frame.page_x(entry.landblock, p.x)) + shape.start_x;
                const std::int64_t y = svg::PathData::hundredths(frame.page_y(entry.landblock, p.y)) + shape.start_y;
                svg::PathData move;
                if (d.empty()) {
                    move.command('M').pair(x, y);
                } else {
                    move.command('m').pair(x - last_x, y - last_y);
                }
                d += move.text();
                d += shape.outline;
                last_x = x;
                last_y = y;
            }
            // Reasons with no drops in this landblock write no empty path.
            if (d.empty()) continue;
            out += "<path class=\"drop-layer drop-" + std::string(palette::fate_slug(fate)) + "\" d=\"" + d + "\"/>\n";
        }
    }
    out += "</g>\n";
}

// Each damaged record once, on two lines: the record (and for a portal
// record, how many landblocks used it), then what it takes away. The first
// few records, then how many more.
void draw_damaged_records(Legend& legend, const quillmere_world::DamageReport& damage) {
    constexpr std::size_t listed = 6;
    struct Said {
        std::string record;
        std::string label;
    };
    std::vector<Said> records;
    const auto named = [](std::uint32_t id, quillmere_dat::RecordKind kind) {
        return quillmere_dat::file_ids::file_id_text(id) + " " + std::string(quillmere_dat::record_kind_name(kind));
    };
    // Landblock problems are listed before portal records, so the first six shown favour them.
    for (const auto& problem : damage.landblock_problems()) {
        records.push_back({named(problem.file_id, problem.kind), drawing::damage_label(problem.kind, problem.baked_as_read)});
    }
    for (const auto& record : damage.portal_records()) {
        records.push_back({named(record.file_id, record.kind) + ", " + std::to_string(record.landblocks.size()) +
                               (record.landblocks.size() == 1 ? " landblock:" : " landblocks:"),
                           drawing::damage_label(record.kind, record.baked_as_read)});
    }
    for (std::size_t i = 0; i < records.size() && i < listed; ++i) {
        legend.text(22, records[i].record);
        legend.y += 15;
        legend.text(34, records[i].label);
        legend.y += 18;
    }
    // For example, 9 records show six, then "and 3 more damaged records".
    if (records.size() > listed) {
        legend.text(22, "and " + std::to_string(records.size() - listed) + " more damaged records");
        legend.y += 18;
    }
}

// The legend; returns its height.
double draw_legend(std::string& out, const MapData& map, const Frame& frame, const HeightRange& range,
                   const ModelListing& models, const std::string& caption) {
    std::size_t placed = 0;
    for (const auto& entry : map.landblocks) placed += entry.placed.size();
    const auto drops = drop_counts(map);
    const std::size_t dropped = total(drops);
    Legend legend(out, frame);
    const double x = legend.x;
    double& y = legend.y;  // moves down line by line
    const auto swatch = [&](const std::string& colour) {
        // The swatch spans from y - 10 to y, so its bottom sits on the text's baseline.
        out += "<rect x=\"" + number(x) + "\" y=\"" + number(y - 10) + "\" width=\"14\" height=\"10\" fill=\"" +
               colour + "\" stroke=\"#000\" stroke-width=\".5\"/>\n";
    };

    legend.text(0, "Scenery map", "heading");
    y += 20;
    legend.text(0, caption + ": " + std::to_string(map.landblocks.size()) +
                       (map.landblocks.size() == 1 ? " landblock" : " landblocks"));
    y += 17;
    legend.text(0, std::to_string(placed) + " placed objects" +
                       (map.with_drops ? ", " + std::to_string(dropped) + " dropped" : std::string()));
    y += 28;

    legend.text(0, "Placed objects", "section");
    y += 20;
    // A sample marker, turned a little, with its tick.
    legend.marker_sample("placement-sample", "#ffffff");
    legend.paragraph(22, {"its model's box, scaled and turned by its",
                          "heading, at least " + number(smallest_marker) + " m wide; the tick",
                          "points along the model's +y axis (north", "at heading 0\u00B0); colour by model:"});
    for (const auto& [model, count] : models.listed) {
        swatch(models.colour(model));
        legend.text(22, quillmere_dat::file_ids::file_id_text(model) + "  \u00D7 " + std::to_string(count));
        y += 16;
    }
    if (models.others > 0) {
        swatch(models.colour(models.first_other));  // the dark tone of the commonest left out
        legend.text(22, std::to_string(models.others) + (models.others == 1 ? " more model" : " more models") +
                            ", dark tones  \u00D7 " + std::to_string(models.other_objects));
        y += 16;
    }
    y += 12;

    legend.text(0, "Dropped objects", "section");
    y += 18;
    if (map.with_drops) {
        legend.text(0, "where the baker would have put them:");
        y += 20;
        for (const ObjectFate fate : drop_fates) {
            out += "<path class=\"drop-sample drop-" + std::string(palette::fate_slug(fate)) + "\" d=\"" +
                   drop_path(fate, x + 7, y - 4) + "\"/>\n";
            // Uses find, since reasons that never occurred have no key.
            const auto found = drops.find(fate);
            legend.text(22, std::string(quillmere_scenery_bake::fate_name(fate)) + "  " +
                                std::to_string(found == drops.end() ? 0 : found->second));
            y += 17;
        }
        // Matches draw_drops' switch to merged paths, which lose their tooltips. It reports the
        // whole map's total.
        if (dropped > most_drops_with_tooltips) {
            y += 2;
            legend.text(0, "over " + std::to_string(most_drops_with_tooltips) + " in this map: drawn without tooltips");
            y += 17;
        }
    } else {
        legend.text(0, "not shown (draw with --drops to see them)");
        y += 17;
    }
    y += 12;

    legend.text(0, "Terrain", "section");
    y += 12;
    // The ramp is filled from the height-ramp gradient that render_svg writes into the
    // definitions.
    out += "<rect x=\"" + number(x) + "\" y=\"" + number(y) +
           "\" width=\"200\" height=\"12\" fill=\"url(#height-ramp)\" stroke=\"#111\" stroke-width=\".5\"/>\n";
    y += 26;
    legend.text(0, "height " + number(range.low) + " m");
    // The high value is right-aligned at x + 200, the ramp's right end, and the low value sits at
    // its left.
    out += "<text x=\"" + number(x + 200) + "\" y=\"" + number(y) + "\" text-anchor=\"end\">" + number(range.high) +
           " m</text>\n";
    y += 20;
    legend.paragraph(0, {"each cell: the two triangles of its height", "model, a faint line between them"});
    const std::string road_sample = "M" + point(x + 1, y - 4) + "h12";
    out += "<path class=\"road-casing\" d=\"" + road_sample + "\"/>\n<path class=\"road\" d=\"" + road_sample +
           "\"/>\n";
    legend.text(22, "road between neighbouring road vertices");
    y += 18;
    legend.key_box("building");
    legend.text(22, "building footprint");
    y += 18;
    legend.key_box("no-terrain");
    legend.text(22, "no terrain: the landblock has none");
    y += 18;
    legend.key_box("damaged-area");
    legend.text(22, "a landblock that met a damaged record");
    y += 18;
    // Damaged records come last, below the key boxes, and each moves y on by itself.
    draw_damaged_records(legend, map.damage);
    return legend.finish();
}

}  // namespace

std::expected<std::string, quillmere_common::ContextError> render_svg(const MapData& map, const std::string& caption,
                                                                      SvgViewer viewer) {
    // These three are worked out once and shared by every layer and by the legend.
    const Frame frame = map_frame(map);
    const HeightRange range = height_range(map);
    const ModelListing models(map);

    std::string body;
    // QM_TRY_VOID stops here and returns the terrain encoding error.
    QM_TRY_VOID(draw_terrain(body, frame, map, range, viewer));
    for (const auto& entry : map.landblocks) draw_terrain_gaps(body, frame, entry);
    draw_roads(body, frame, map);
    for (const auto& entry : map.landblocks) draw_buildings(body, frame, entry);
    draw_damage_hatch(body, frame, map);
    for (const auto& entry : map.landblocks) draw_damage(body, frame, entry);
    // Drops sit below the placements, so placed markers stay uppermost.
    if (map.with_drops) draw_drops(body, frame, map, total(drop_counts(map)), viewer);
    body += "<g class=\"placements\">\n";
    for (const auto& entry : map.landblocks) {
        // A picture gets one path per colour per landblock, with no tooltips.
        if (viewer.picture()) {
            draw_merged_placements(body, frame, entry, models);
            continue;
        }
        for (const auto& object : entry.placed) draw_placement(body, frame, entry, object, models);
    }
    body += "</g>\n";
    // Borders and ids above the markers, so every id reads.
    for (const auto& entry : map.landblocks) draw_border(body, frame, entry.landblock);
    draw_scale_bar(body, frame);
    const double legend_height = draw_legend(body, map, frame, range, models, caption);

    // The rules for each drop reason's class are written here, after the shared and damage rules.
    std::string defs = "<style>" + std::string(map_style) + damage_style();
    for (const ObjectFate fate : drop_fates) {
        defs += ".drop-" + std::string(palette::fate_slug(fate)) + "{fill:" + std::string(palette::fate_colour(fate)) +
                "}\n";
    }
    defs += "</style>\n<linearGradient id=\"height-ramp\">\n";
    // The height ramp's stops come from the palette, so the legend's ramp follows the palette's
    // height colours.
    for (const auto& stop : palette::height_stops()) {
        defs += "<stop offset=\"" + number(stop.at) + "\" stop-color=\"" + palette::hex(stop.colour) + "\"/>\n";
    }
    defs += "</linearGradient>\n" + damage_pattern();
    return map_document(frame, legend_height, "Scenery map: " + caption, defs, body);
}

}  // namespace quillmere_scenery_map
