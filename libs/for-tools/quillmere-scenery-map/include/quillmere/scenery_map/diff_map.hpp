#pragma once

#include <quillmere/scenery_bake/baker.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A map of where two bakes differ: the landblocks whose placements differ,
// with A's and B's versions of each differing placement drawn over each
// other in two styles, and the placements both share faintly beneath them.
namespace quillmere_scenery_map {

// One side's version of a placement that differs, and what differs about
// it for its tooltip ("only in A", "z: A 363.612793, B 363.612823 (1 ulp)").
struct DiffMarker {
    quillmere_scenery_bake::SceneryPlacement placement;
    std::string note;
};

struct DiffLandblock {
    std::uint16_t landblock = 0;
    std::vector<quillmere_scenery_bake::SceneryPlacement> shared;  // the same in both
    std::vector<DiffMarker> a;
    std::vector<DiffMarker> b;
};

struct DiffMap {
    std::string a_name;  // how the legend names the sides
    std::string b_name;
    std::vector<DiffLandblock> landblocks;  // ascending
    std::size_t left_out = 0;               // differing landblocks not drawn
};

// The most landblocks one diff map draws, as many as a scenery map.
inline constexpr std::size_t most_diff_map_landblocks = 1024;

// The map as a self-contained SVG document, north up, drawn as the scenery
// map draws (borders and ids, markers with their heading's tick, tooltips,
// a scale bar and a legend) on plain ground: a marker of class "placement-a"
// per A version and "placement-b" per B version, and "placement-shared" per
// shared placement. Landblocks lie where they lie in the world when they
// fill at least a quarter of the rectangle that holds them; otherwise they
// lie side by side in rows, in landblock order.
[[nodiscard]] std::string render_diff_svg(const DiffMap& map);

}  // namespace quillmere_scenery_map
