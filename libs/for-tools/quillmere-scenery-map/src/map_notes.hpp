#pragma once

// What the scenery map says about a landblock's damage and a dropped
// object's decision, beyond where things stand.

#include "map_drawing.hpp"

#include <quillmere/scenery_map/map_data.hpp>

#include <string>

namespace quillmere_scenery_map::drawing {

// The numbers behind a drop, one line for its tooltip: "frequency 0.25, not
// above its vertex's threshold 0.613245", "slope 0.42 outside 0 … 0.3",
// "footprint x 10.1 … 12.3, y 40 … 45.1 overlaps a building or an object
// placed before it", ...
[[nodiscard]] std::string drop_figures(const LandblockMap& entry, const MapObject& object);

// Landblocks whose bake met damaged records, drawn over their terrain (or
// where their terrain would be): every such landblock hatched whole in the
// damage colour, as one shape (a pattern fill costs a renderer the same
// for one shape as for one landblock, so one shape, not one per landblock),
// then each outlined on its own with the records and their reasons as its
// tooltip. What each record takes away is said once, in the legend
// (damage_label). Nothing for a landblock without damage; a landblock whose
// terrain is merely absent is drawn as "no terrain" elsewhere.
void draw_damage_hatch(std::string& out, const Frame& frame, const MapData& map);
void draw_damage(std::string& out, const Frame& frame, const LandblockMap& entry);

// What a damaged record of `kind` takes away from the landblocks that use
// it: "damaged: nothing baked" (terrain), "damaged: it places nothing"
// (a scene), ...; one baked from what its block chain gave says so.
[[nodiscard]] std::string damage_label(quillmere_dat::RecordKind kind, bool baked_as_read);

// The hatch and style the damage is drawn with, for the map's definitions.
[[nodiscard]] std::string damage_pattern();
[[nodiscard]] std::string damage_style();

}  // namespace quillmere_scenery_map::drawing
