#pragma once

#include <quillmere/world/damage_report.hpp>

#include <quillmere/world/world.hpp>

#include <quillmere/scenery_bake/baker.hpp>
#include <quillmere/scenery_bake/height.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillmere_scenery_map {

using quillmere_scenery_bake::ConsideredObject;
using quillmere_scenery_bake::Footprint;

// A landblock's terrain as the baker saw it.
struct Terrain {
    quillmere_scenery_bake::height::HeightGrid heights{};  // entry x * 9 + y
    std::array<std::uint16_t, quillmere_dat::landblock::vertex_count> words{};
};

// The numbers a dropped object's tests compared, taken while the baker
// reported it (its scene's description is gone afterwards).
struct DropFigures {
    float frequency = 0.0F;            // the object's
    double frequency_threshold = 0.0;  // its vertex's: the frequency must be above it
    std::uint32_t skip_marker = 0;
    float min_slope = 0.0F;
    float max_slope = 0.0F;
};

// An object the baker considered, with the extent of its model in the
// model's own frame (x and y, unscaled) when the model has a mesh.
struct MapObject {
    ConsideredObject object;
    std::optional<Footprint> model_extent;
    DropFigures figures;  // of a dropped object
};

struct LandblockMap {
    std::uint16_t landblock = 0;
    std::optional<Terrain> terrain;     // nothing when missing or undecodable
    std::vector<Footprint> buildings;   // landblock-local
    std::vector<MapObject> placed;      // the bake's placements, in its order
    std::vector<MapObject> dropped;     // collected only when asked for
    // The landblock's records that are there but could not be read or
    // decoded: a damaged landblock, where one without them is absent.
    std::vector<quillmere_world::RecordProblem> damage;
};

struct MapData {
    std::vector<LandblockMap> landblocks;  // in landblock order
    bool with_drops = false;
    quillmere_world::DamageReport damage;  // records there but unreadable
};

// Bakes `landblocks` as scenery-bake does (one thread, the check's caches)
// and keeps what a map shows. With `with_drops` the baker's observer also
// records every object it dropped, and why.
[[nodiscard]] MapData collect_map(
    const quillmere_world::World& world, std::span<const std::uint16_t> landblocks, bool with_drops,
    quillmere_scenery_bake::math::MathMode math_mode = quillmere_scenery_bake::math::MathMode::platform);

}  // namespace quillmere_scenery_map
