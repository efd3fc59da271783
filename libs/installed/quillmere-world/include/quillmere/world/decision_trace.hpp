#pragma once

#include <quillmere/world/landblock_baker.hpp>

#include <quillmere/scenery_bake/baker.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillmere_world {

// Every decision the baker makes for one landblock, as JSON Lines in the
// baker's order, so that two traces of a landblock (two builds, two
// machines, two implementations) can be compared line by line to the first
// decision that differs. The format:
//
//   {"trace":"scenery decisions","format":2,"landblock":"A9B4","math":"platform","buildings":2}
//   one line per vertex, in vertex order:
//     {"vertex":[x,y],"terrain_word":"0x0C1A","terrain_type":3,"scenery_index":6,
//      "scene_type":12,"scenes":4,"scene_draw":F,"scene_index":1,"scene":"0x12000019",
//      "objects":7,"frequency_threshold":F,"quarter_turn":F,"multiplier":N,"base_term":N,
//      "outcome":"objects"}
//     (keys from scene_type on only as far as the vertex got: see below)
//   after a vertex with objects, one line per object of its scene:
//     {"object":[x,y,j],"model":"0x01000123","fate":"placed","frequency":F, ...}
//   {"end":"A9B4","vertices":81,"objects":N,"placed":P}
//
// F is a number as text: its shortest decimal form, a space, and its exact
// value as a hexadecimal float ("12.5 0x1.9p+3"); NaN and infinities give
// their bit pattern instead of the hexadecimal float ("nan 0x7FC00000").
// Single-precision values are written as floats, draws as doubles.
//
// A vertex's outcome is "no scene type" (its terrain word leads outside the
// region's tables: no scene_type, scenes or later keys), "no scenes",
// "scene missing" or "scene empty" (the chosen scene cannot be read or has
// no objects: scene_draw, scene_index and scene, but no objects and draws),
// or "objects".
//
// An object's fate is "placed" or the name of the test that dropped it
// ("frequency", "skip marker", "bounds", "road", "slope", "no mesh",
// "overlap"). A frequency drop then says what its frequency was compared
// with and how: "threshold" (the vertex's frequency_threshold, a double) and
// "comparison", "frequency <= threshold" (an object needs a frequency above
// it) or "frequency is NaN". After "frequency" every other object line has
// what its decision worked out, in this order, each key only once the
// decision got there:
//   displace_x_draw, displace_y_draw   when the draw was made
//   offset [x,y]                       after the quarter turn
//   position [x,y]
//   slope                              with the slope filter on
//   z, heading_draw (when made), heading, half_heading, sin_half, cos_half,
//   scale_draw (when made), scale
//   sin_heading, cos_heading, footprint [min_x,min_y,max_x,max_y]
//   placement                          the placement line, when placed
//   overlapped                         for an overlap drop, what its footprint
//                                      overlaps: the first building, in the
//                                      objects record's order, as
//                                      {"building":i,"footprint":[...]}, else
//                                      the first object placed before it, as
//                                      {"object":[x,y,j],"model":"0x01000123"}
//
// Format 2 added threshold, comparison and overlapped to format 1.
class DecisionTrace final : public quillmere_scenery_bake::ObjectObserver {
public:
    // Appends the lines to `out`.
    explicit DecisionTrace(std::string& out) : out_(out) {}

    void vertex_considered(const quillmere_scenery_bake::ConsideredVertex& vertex) override;
    void object_considered(const quillmere_scenery_bake::ConsideredObject& object) override;
    void buildings_known(std::span<const quillmere_scenery_bake::Footprint> buildings) override;

    [[nodiscard]] std::size_t vertices() const noexcept { return vertices_; }
    [[nodiscard]] std::size_t objects() const noexcept { return objects_; }
    [[nodiscard]] std::size_t placed() const noexcept { return placed_; }

private:
    // What an overlap drop's footprint is tested against, in the baker's
    // order: the buildings, then every object placed so far.
    [[nodiscard]] std::string overlapped(const quillmere_scenery_bake::Footprint& box) const;

    std::string& out_;
    double frequency_threshold_ = 0.0;  // the current vertex's
    std::vector<quillmere_scenery_bake::Footprint> buildings_;
    std::vector<quillmere_scenery_bake::Footprint> placed_boxes_;
    std::vector<quillmere_scenery_bake::SceneryPlacement> placed_objects_;
    std::size_t vertices_ = 0;
    std::size_t objects_ = 0;
    std::size_t placed_ = 0;
};

// The trace of one landblock's bake with `baker` (its math mode), first and
// last lines included; nothing when the landblock's terrain record is
// missing or undecodable. The landblock is baked as the baker always bakes
// it: the placements are the same with the trace as without.
[[nodiscard]] std::optional<std::string> trace_landblock(LandblockBaker& baker, std::uint16_t landblock);

// A number as the trace writes it: "{shortest decimal} {hexadecimal float}".
[[nodiscard]] std::string trace_number(float value);
[[nodiscard]] std::string trace_number(double value);

}  // namespace quillmere_world
