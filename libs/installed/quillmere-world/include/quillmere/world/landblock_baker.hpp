#pragma once

#include <quillmere/world/mesh_cache.hpp>
#include <quillmere/world/record_problem.hpp>
#include <quillmere/world/scene_cache.hpp>

#include <quillmere/dat/file_source.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/scenery_bake/baker.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmere_world {

struct World;

// One landblock baked: its terrain, its buildings' footprints and the
// baker's placements, in the baker's order.
struct LandblockBake {
    quillmere_dat::landblock::CellLandblock terrain;
    std::vector<quillmere_scenery_bake::Footprint> buildings;
    std::vector<quillmere_scenery_bake::SceneryPlacement> placements;
};

// Bakes any landblock of a world in one call, with the sines, cosines,
// arctangents and powers of `math_mode` (the C library's by default). It
// keeps a scene and a mesh cache, so every scene and model is read and
// decoded once however many landblocks it bakes; the archives and the region
// are only read, so threads that each have a baker of their own may share
// one world.
//
//     auto world = quillmere_world::World::open(folder);
//     quillmere_world::LandblockBaker baker(*world);
//     const std::string lines = baker.lines(0xA9B4);
//     for (const auto& problem : baker.take_problems()) ...  // damaged records
class LandblockBaker {
public:
    using MathMode = quillmere_scenery_bake::math::MathMode;

    LandblockBaker(const quillmere_dat::file_type::region::Region& region, const quillmere_dat::FileSource& portal,
                   const quillmere_dat::FileSource& cell, MathMode math_mode = MathMode::platform)
        : region_(region),
          cell_(cell),
          scenes_(portal, &damage_),
          meshes_(portal, MeshCache::default_budget_bytes, &damage_),
          math_mode_(math_mode) {}
    // The baker reads from `world` for as long as it lives, so a temporary
    // world (`LandblockBaker baker(*World::open(...))`) does not compile:
    // keep the world in a variable first.
    explicit LandblockBaker(const World& world, MathMode math_mode = MathMode::platform);
    explicit LandblockBaker(World&& world, MathMode math_mode = MathMode::platform) = delete;
    LandblockBaker(quillmere_dat::file_type::region::Region&& region, const quillmere_dat::FileSource& portal,
                   const quillmere_dat::FileSource& cell, MathMode math_mode = MathMode::platform) = delete;

    LandblockBaker(const LandblockBaker&) = delete;
    LandblockBaker& operator=(const LandblockBaker&) = delete;

    // The landblock's terrain, footprints and placements, baked with the
    // check's settings (slope filter off); nothing when its terrain record is
    // missing or undecodable. A missing or undecodable object record only
    // means no building footprints, a scene or model likewise counts as
    // absent. A record that is there but cannot be read or decoded, or whose
    // block chain comes back on itself (baked from the bytes it gives, as the
    // check bakes it), is noted for take_problems: the landblock's own records, and every scene,
    // graphics object and setup of the portal archive whose answer the bake
    // used. `observer` is handed to the baker.
    [[nodiscard]] std::optional<LandblockBake> bake(std::uint16_t landblock,
                                                    quillmere_scenery_bake::ObjectObserver* observer = nullptr);

    // The damaged records met since the last call: per landblock baked, its
    // terrain's and objects' problems, then the portal records' in the
    // order first met, each once.
    [[nodiscard]] std::vector<RecordProblem> take_problems() { return std::exchange(problems_, {}); }

    // Appends the landblock's file content to `out`: one placement line per
    // placement, each followed by a line feed. A landblock without terrain
    // and one whose terrain is damaged both give nothing, and damage changes
    // what others give: take_problems tells.
    // Returns the number of lines.
    std::size_t append_lines(std::uint16_t landblock, std::string& out);

    // The landblock's file content, as append_lines writes it.
    [[nodiscard]] std::string lines(std::uint16_t landblock);

    [[nodiscard]] MathMode math_mode() const noexcept { return math_mode_; }

    // The caches, for callers that look up the same scenes and models.
    [[nodiscard]] SceneCache& scenes() noexcept { return scenes_; }
    [[nodiscard]] MeshCache& meshes() noexcept { return meshes_; }

private:
    const quillmere_dat::file_type::region::Region& region_;
    std::optional<std::string> region_damage_;  // noted for every landblock with terrain
    const quillmere_dat::FileSource& cell_;
    DamageLog damage_;
    SceneCache scenes_;
    MeshCache meshes_;
    MathMode math_mode_;
    std::vector<RecordProblem> problems_;
};

}  // namespace quillmere_world
