// Crowded worlds: landblock A9B4 alone, flat, every vertex of its one
// terrain type growing the one scene of N objects, which lie as the crowd
// kind says and pass every placement test but the overlap test.

#include "written_world.hpp"

#include <quillmere/worldgen/crowded_world.hpp>
#include <quillmere/worldgen/world_shape.hpp>

#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace quillmere_worldgen;
using quillmere_dat::file_type::gfx_obj::GfxObj;
using quillmere_dat::file_type::object_desc::ObjectDesc;
using quillmere_dat::file_type::region::Region;
using quillmere_dat::file_type::scene::Scene;
using quillmere_dat::landblock::CellLandblock;
using written_world::read;

namespace {

constexpr Crowd all_crowds[] = {Crowd::points, Crowd::slivers, Crowd::clusters, Crowd::mixed};

// The highest vertex of a graphics object: twice its radius.
float top(const GfxObj& object) {
    float highest = 0.0F;
    for (const auto& [id, vertex] : object.vertex_array.vertices) highest = std::max(highest, vertex.origin.z);
    return highest;
}

// How many groups the objects fall into when any two closer than `reach`
// are in the same group.
std::size_t groups(const std::vector<ObjectDesc>& objects, float reach) {
    std::vector<std::size_t> parent(objects.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (std::size_t i = 0; i < objects.size(); ++i) {
        for (std::size_t j = i + 1; j < objects.size(); ++j) {
            const float dx = objects[i].frame.origin.x - objects[j].frame.origin.x;
            const float dy = objects[i].frame.origin.y - objects[j].frame.origin.y;
            if (dx * dx + dy * dy <= reach * reach) parent[root(i)] = root(j);
        }
    }
    std::set<std::size_t> roots;
    for (std::size_t i = 0; i < objects.size(); ++i) roots.insert(root(i));
    return roots.size();
}

// The crowded world of `crowd`, written into a folder of its own (named
// `name`) and read back: its archives, its one scene and its first model.
struct WrittenCrowd {
    WrittenCrowd(Crowd crowd, std::uint32_t objects, std::uint64_t seed, const std::string& name)
        : folder(name), world(written_world::write_and_open(build_crowded_world(crowd, objects, seed), folder)) {
        if (!world) return;
        scene = read<Scene>(world->portal, ids::first_scene);
        first_model = read<GfxObj>(world->portal, ids::first_prop);
    }
    WrittenCrowd(Crowd crowd, std::uint32_t objects, std::uint64_t seed)
        : WrittenCrowd(crowd, objects, seed, std::string(crowd_name(crowd))) {}

    // Whether the world was written and both records read back.
    [[nodiscard]] bool read_back() const { return world && scene && first_model; }

    written_world::Folder folder;
    std::optional<written_world::Archives> world;
    std::optional<Scene> scene;
    std::optional<GfxObj> first_model;
};

// What makes every object pass the tests before the overlap test: always
// drawn, never displaced, never skipped, on any slope a flat landblock has.
void expect_passes_all_but_overlap(const ObjectDesc& object, Crowd crowd) {
    EXPECT_EQ(object.frequency, 1.0F);
    EXPECT_EQ(object.displace_x, 0.0F);
    EXPECT_EQ(object.displace_y, 0.0F);
    EXPECT_EQ(object.skip_marker, 0U);
    EXPECT_EQ(object.min_slope, 0.0F);
    EXPECT_GT(object.max_slope, 0.0F);
    EXPECT_EQ(object.frame.origin.z, 0.0F);
    if (crowd == Crowd::mixed) {
        EXPECT_EQ(object.max_rotation, 360.0F);
        EXPECT_EQ(object.min_scale, 0.5F);
        EXPECT_EQ(object.max_scale, 1.5F);
    } else {
        EXPECT_EQ(object.max_rotation, 0.0F);
        EXPECT_EQ(object.min_scale, 1.0F);
        EXPECT_EQ(object.max_scale, 1.0F);
    }
}

}  // namespace

TEST(CrowdedWorld, CrowdNamesRoundTrip) {
    for (const Crowd crowd : all_crowds) EXPECT_EQ(parse_crowd(crowd_name(crowd)), crowd);
    EXPECT_EQ(crowd_name(Crowd::points), "points");
    EXPECT_EQ(crowd_name(Crowd::slivers), "slivers");
    EXPECT_EQ(crowd_name(Crowd::clusters), "clusters");
    EXPECT_EQ(crowd_name(Crowd::mixed), "mixed");
    for (const char* name : {"", "Points", "cluster", "mixed ", "heap"}) EXPECT_EQ(parse_crowd(name), std::nullopt) << name;
}

TEST(CrowdedWorld, EveryVertexGrowsTheOneSceneOfEveryObject) {
    for (const Crowd crowd : all_crowds) {
        for (const std::uint32_t objects : {1U, 60U}) {
            const std::string name = std::string(crowd_name(crowd)) + "-" + std::to_string(objects);
            SCOPED_TRACE(name);
            const WrittenCrowd written(crowd, objects, 7, name);
            ASSERT_TRUE(written.read_back());
            const auto& world = written.world;

            // One landblock, flat: every vertex of terrain type 0 with its
            // first scenery, no road.
            ASSERT_EQ(world->cell.file_ids(), std::vector<std::uint32_t>{ids::landblock_terrain(crowded_landblock)});
            const auto terrain = read<CellLandblock>(world->cell, ids::landblock_terrain(crowded_landblock));
            ASSERT_TRUE(terrain.has_value());
            for (const std::uint16_t word : terrain->terrain) ASSERT_EQ(word, 0);
            for (const std::uint8_t height : terrain->height) ASSERT_EQ(height, 0);

            // Terrain type 0 grows scene type 0, which lists the one scene.
            const auto region = read<Region>(world->portal, ids::region);
            ASSERT_TRUE(region);
            ASSERT_NO_FATAL_FAILURE(written_world::expect_one_scene_type(*region, {ids::first_scene}));

            const auto& scene = written.scene;
            ASSERT_EQ(scene->objects.size(), objects);
            std::set<std::uint32_t> models;
            for (const auto& object : scene->objects) {
                expect_passes_all_but_overlap(object, crowd);
                EXPECT_GE(object.frame.origin.x, 0.0F);
                EXPECT_LT(object.frame.origin.x, 24.0F);
                EXPECT_GE(object.frame.origin.y, 0.0F);
                EXPECT_LT(object.frame.origin.y, 24.0F);
                models.insert(object.obj_id);
            }
            // Every model the scene names is there and has a shape.
            for (const std::uint32_t model : models) {
                const auto object = read<GfxObj>(world->portal, model);
                ASSERT_TRUE(object.has_value()) << std::hex << model;
                EXPECT_FALSE(object->vertex_array.vertices.empty()) << std::hex << model;
            }
            const std::size_t model_files = world->portal.file_count() - 2;  // less the region and the scene
            EXPECT_EQ(model_files, crowd == Crowd::mixed ? 32U : 1U);
        }
    }
}

TEST(CrowdedWorld, PointsAreOneVertexModelsAtDistinctPlaces) {
    const WrittenCrowd written(Crowd::points, 300, 1);
    ASSERT_TRUE(written.read_back());
    EXPECT_EQ(written.first_model->vertex_array.vertices.size(), 1U);
    std::set<std::pair<float, float>> places;
    for (const auto& object : written.scene->objects) places.emplace(object.frame.origin.x, object.frame.origin.y);
    EXPECT_EQ(places.size(), 300U);
}

// Slivers: upright segments 12 m long, evenly spaced along one row.
TEST(CrowdedWorld, SliversStandSideBySideInOneRow) {
    const WrittenCrowd written(Crowd::slivers, 48, 1);
    ASSERT_TRUE(written.read_back());
    const auto& model = written.first_model;
    ASSERT_EQ(model->vertex_array.vertices.size(), 2U);
    EXPECT_EQ(model->vertex_array.vertices.at(1).origin.y - model->vertex_array.vertices.at(0).origin.y, 12.0F);

    const auto& scene = written.scene;
    ASSERT_EQ(scene->objects.size(), 48U);
    for (std::size_t i = 0; i < scene->objects.size(); ++i) {
        EXPECT_EQ(scene->objects[i].frame.origin.y, 6.0F);
        EXPECT_EQ(scene->objects[i].frame.origin.x, static_cast<float>(i) * 0.5F) << i;  // 24 m / 48
    }
}

// Clusters: every object within a metre (each way) of one of eight centres,
// so they fall into at most eight groups of objects under 3 m apart.
TEST(CrowdedWorld, ClustersHeapTheirObjectsAroundAFewCentres) {
    const WrittenCrowd written(Crowd::clusters, 400, 3);
    ASSERT_TRUE(written.read_back());
    const auto& scene = written.scene;
    for (const auto& object : scene->objects) {
        EXPECT_GE(object.frame.origin.x, 1.0F);
        EXPECT_LE(object.frame.origin.x, 23.0F);
        EXPECT_GE(object.frame.origin.y, 1.0F);
        EXPECT_LE(object.frame.origin.y, 23.0F);
    }
    EXPECT_LE(groups(scene->objects, 2.8285F), 8U);
}

// Mixed: 32 models from a few centimetres to tens of metres across.
TEST(CrowdedWorld, MixedModelsRangeFromCentimetresToTensOfMetres) {
    const WrittenCrowd written(Crowd::mixed, 500, 1);
    ASSERT_TRUE(written.read_back());
    const auto largest = read<GfxObj>(written.world->portal, ids::first_prop + 31);
    ASSERT_TRUE(largest);
    EXPECT_LT(top(*written.first_model), 0.2F);
    EXPECT_GT(top(*largest), 20.0F);
    EXPECT_EQ(written.world->portal.find_entry(ids::first_prop + 32), nullptr);

    std::set<std::uint32_t> models;
    for (const auto& object : written.scene->objects) models.insert(object.obj_id);
    EXPECT_EQ(models.size(), 32U);  // 500 draws name every model
    EXPECT_EQ(*models.begin(), ids::first_prop);
    EXPECT_EQ(*models.rbegin(), ids::first_prop + 31);
}

TEST(CrowdedWorld, TheSameArgumentsGiveTheSameArchivesAndOtherSeedsOtherCrowds) {
    for (const Crowd crowd : all_crowds) {
        SCOPED_TRACE(crowd_name(crowd));
        const WorldBuilder first = build_crowded_world(crowd, 100, 11);
        const WorldBuilder second = build_crowded_world(crowd, 100, 11);
        EXPECT_EQ(first.portal().build(), second.portal().build());
        EXPECT_EQ(first.cell().build(), second.cell().build());
        // Slivers lie in a fixed row whatever the seed.
        if (crowd != Crowd::slivers) {
            EXPECT_NE(first.portal().build(), build_crowded_world(crowd, 100, 12).portal().build());
        }
    }
}

// The parts, for worlds built by hand.
TEST(CrowdedWorld, PartsForWorldsBuiltByHand) {
    const Region region = make_one_scene_type_region({0x12000005, 0x12000007});
    EXPECT_EQ(region.id, ids::region);
    ASSERT_NO_FATAL_FAILURE(written_world::expect_one_scene_type(region, {0x12000005, 0x12000007}));

    const CellLandblock terrain = make_flat_terrain(0x1234, 99);
    EXPECT_EQ(terrain.id, 0x1234FFFFU);
    EXPECT_TRUE(std::all_of(terrain.terrain.begin(), terrain.terrain.end(), [](auto word) { return word == 0; }));
    EXPECT_TRUE(std::all_of(terrain.height.begin(), terrain.height.end(), [](auto height) { return height == 0; }));

    const ObjectDesc object = object_at(0x01000042, 3.5F, -2.0F);
    EXPECT_EQ(object.obj_id, 0x01000042U);
    EXPECT_EQ(object.frame.origin.x, 3.5F);
    EXPECT_EQ(object.frame.origin.y, -2.0F);
    EXPECT_EQ(object.frame.orientation.w, 1.0F);
    expect_passes_all_but_overlap(object, Crowd::points);
}
