#pragma once

// What the baker's tests build their landblocks from: lookups that serve a
// fixed set of scenes and meshes and record every request, scene objects,
// terrain words, regions and landblocks described in a few lines, and one
// bake with fresh lookups.
//
// The tests bake landblock 0xA9B4 (base id 0xA9B40000): vertex (x, y) has
// global coordinates (0xA9*8 + x, 0xB4*8 + y) = (1352 + x, 1440 + y). At
// vertex (2, 3), position (48, 72), the frequency draw is 0.0900408 and the
// quarter-turn draw 0.2883517, so every object offset (dx, dy) there turns
// to (-dy, dx). The draws were computed with Python from the hash formulas
// (signed decimal constants, & 0xFFFFFFFF, times the double with bits
// 0x3DEFFFFFF79322D5).

#include <quillmere/common/math.hpp>
#include <quillmere/dat/file_type/object_desc.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/scenery_bake/baker.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace baker_fixtures {

using quillmere_common::math::Vector3;
using quillmere_dat::file_type::object_desc::ObjectDesc;
using quillmere_dat::file_type::region::Region;
using quillmere_dat::file_type::scene::Scene;
using quillmere_dat::landblock::CellLandblock;
using quillmere_scenery_bake::BakeOptions;
using quillmere_scenery_bake::Footprint;
using quillmere_scenery_bake::SceneryPlacement;

inline constexpr std::uint32_t base_id = 0xA9B40000;
inline constexpr std::uint32_t landblock_id = 0xA9B4;

inline constexpr std::uint32_t box_model = 0x01000A00;      // a 1 x 1 square around its origin
inline constexpr std::uint32_t missing_model = 0x0100DEAD;  // no lookup has its mesh
inline constexpr std::uint32_t main_scene = 0x120000A1;

// Serves the scenes it was given, nullptr for any other id.
class RecordingScenes final : public quillmere_scenery_bake::SceneLookup {
public:
    explicit RecordingScenes(std::map<std::uint32_t, Scene> scenes) : scenes_(std::move(scenes)) {}
    const Scene* find_scene(std::uint32_t scene_id) override {
        requests.push_back(scene_id);
        const auto found = scenes_.find(scene_id);
        return found == scenes_.end() ? nullptr : &found->second;
    }
    std::vector<std::uint32_t> requests;

private:
    std::map<std::uint32_t, Scene> scenes_;
};

// Serves the meshes it was given, nothing for any other model.
class RecordingMeshes final : public quillmere_scenery_bake::MeshLookup {
public:
    explicit RecordingMeshes(std::map<std::uint32_t, std::vector<Vector3>> meshes) : meshes_(std::move(meshes)) {}
    std::optional<std::span<const Vector3>> find_mesh(std::uint32_t model_id) override {
        requests.push_back(model_id);
        const auto found = meshes_.find(model_id);
        if (found == meshes_.end()) return std::nullopt;
        return std::span<const Vector3>(found->second);
    }
    std::vector<std::uint32_t> requests;

private:
    std::map<std::uint32_t, std::vector<Vector3>> meshes_;
};

// Terrain words: terrain type in bits 2-6, scenery index from bit 11, road in
// bits 0-1.
constexpr std::uint16_t word(std::uint16_t terrain_type, std::uint16_t scenery = 0, std::uint16_t road = 0) {
    return static_cast<std::uint16_t>((scenery << 11) | (terrain_type << 2) | road);
}

// A scene object at (origin_x, origin_y) from its vertex that every test
// passes unless the case changes a field: frequency 1, scale 1, no turn.
inline ObjectDesc object(std::uint32_t obj_id, float origin_x, float origin_y) {
    ObjectDesc desc;
    desc.obj_id = obj_id;
    desc.frame.origin = {origin_x, origin_y, 0.0F};
    desc.frequency = 1.0F;
    desc.min_scale = 1.0F;
    desc.max_scale = 1.0F;
    return desc;
}

// A region whose height table rises by `height_step` per entry, with a
// terrain type for each list of scene type indices in `terrain_types` and a
// scene type for each list of scene ids in `scene_types`.
inline Region make_region(float height_step, const std::vector<std::vector<std::uint32_t>>& terrain_types,
                          const std::vector<std::vector<std::uint32_t>>& scene_types) {
    Region region;
    for (std::size_t i = 0; i < region.land_heights.size(); ++i) {
        region.land_heights[i] = height_step * static_cast<float>(i);
    }
    for (const auto& scene_type_indices : terrain_types) {
        quillmere_dat::file_type::region::TerrainType type;
        type.scene_types = scene_type_indices;
        region.terrain_desc.terrain_types.push_back(std::move(type));
    }
    quillmere_dat::file_type::region::SceneDesc scene_desc;
    for (const auto& scenes : scene_types) {
        quillmere_dat::file_type::region::SceneType type;
        type.scenes = scenes;
        scene_desc.scene_types.push_back(std::move(type));
    }
    region.scene_desc = std::move(scene_desc);
    return region;
}

struct VertexWord {
    int x;
    int y;
    std::uint16_t word;
};

// A landblock with height code `height_code(i)` at vertex index i (x * 9 +
// y), the given terrain words, and word 0 (no scenery) everywhere else.
template <class HeightCode>
CellLandblock make_landblock(HeightCode height_code, std::initializer_list<VertexWord> words) {
    CellLandblock landblock;
    for (std::size_t i = 0; i < landblock.height.size(); ++i) {
        landblock.height[i] = static_cast<std::uint8_t>(height_code(i));
    }
    for (const VertexWord& w : words) landblock.terrain[static_cast<std::size_t>(w.x * 9 + w.y)] = w.word;
    return landblock;
}

// One bake of landblock 0xA9B4 and what it asked its lookups.
struct Bake {
    std::vector<SceneryPlacement> placements;
    std::vector<std::uint32_t> scene_requests;
    std::vector<std::uint32_t> mesh_requests;
};

inline Bake bake(const Region& region, const CellLandblock& landblock, RecordingScenes scenes, RecordingMeshes meshes,
                 std::span<const Footprint> buildings, const BakeOptions& options = {}) {
    Bake result;
    result.placements =
        quillmere_scenery_bake::bake_landblock_impl(region, landblock, base_id, scenes, meshes, buildings, options);
    result.scene_requests = std::move(scenes.requests);
    result.mesh_requests = std::move(meshes.requests);
    return result;
}

}  // namespace baker_fixtures
