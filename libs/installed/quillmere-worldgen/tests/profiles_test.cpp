// The generator's profiles: the same profile and seed give the same bytes,
// other seeds other worlds, and each profile has its shape: its landblocks,
// its region, and every scene and model it names there (or, for the demo's
// faults, missing or damaged on purpose).
//
// The large profile (every landblock of the world) takes seconds to build,
// so only its name is tested here; the benchmarks build it.

#include "written_world.hpp"

#include <quillmere/worldgen/profiles.hpp>
#include <quillmere/worldgen/world_shape.hpp>

#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace quillmere_worldgen;
using quillmere_dat::DatDatabase;
using quillmere_dat::file_type::gfx_obj::GfxObj;
using quillmere_dat::file_type::region::Region;
using quillmere_dat::file_type::scene::Scene;
using quillmere_dat::file_type::setup_model::SetupModel;
using quillmere_dat::landblock::CellLandblock;
using quillmere_dat::landblock::LandblockInfo;
using written_world::read;

namespace {

constexpr std::uint64_t largest_seed = std::numeric_limits<std::uint64_t>::max();

bool is_terrain(std::uint32_t id) { return (id & 0xFFFF) == 0xFFFF; }
std::uint16_t landblock_of(std::uint32_t id) { return static_cast<std::uint16_t>(id >> 16); }

// The check's square, 0xA3AE to 0xAFBA, and one landblock more on every side.
std::set<std::uint16_t> demo_landblocks() {
    std::set<std::uint16_t> landblocks;
    for (unsigned x = 0xA2; x <= 0xB0; ++x) {
        for (unsigned y = 0xAD; y <= 0xBB; ++y) landblocks.insert(static_cast<std::uint16_t>(x << 8 | y));
    }
    return landblocks;
}

// Every model id that `world` names: the scenes' objects, the setups' parts,
// and the landblocks' objects and buildings.
std::set<std::uint32_t> named_models(const written_world::Archives& world, const std::set<std::uint32_t>& scenes) {
    std::set<std::uint32_t> models;
    for (const std::uint32_t id : scenes) {
        if (const auto scene = read<Scene>(world.portal, id)) {
            for (const auto& object : scene->objects) models.insert(object.obj_id);
        }
    }
    for (const std::uint32_t id : world.portal.file_ids()) {
        if (id >> 24 != 0x02) continue;
        const auto setup = read<SetupModel>(world.portal, id);
        EXPECT_TRUE(setup.has_value()) << std::hex << id;
        if (setup) models.insert(setup->parts.begin(), setup->parts.end());
    }
    for (const std::uint32_t id : world.cell.file_ids()) {
        if (is_terrain(id)) continue;
        if (const auto info = read<LandblockInfo>(world.cell, id)) {
            for (const auto& object : info->objects) models.insert(object.id);
            for (const auto& building : info->buildings) models.insert(building.model_id);
        }
    }
    return models;
}

// Nothing when `id` names a model that is there and decodes: a graphics
// object with vertices, or a setup whose parts are graphics objects.
std::string model_problem(const DatDatabase& portal, std::uint32_t id) {
    if (id >> 24 == 0x01) {
        const auto object = read<GfxObj>(portal, id);
        if (!object) return "graphics object missing or undecodable";
        if (object->vertex_array.vertices.empty()) return "graphics object without vertices";
        return {};
    }
    if (id >> 24 == 0x02) return read<SetupModel>(portal, id) ? "" : "setup missing or undecodable";
    return "neither a graphics object nor a setup";
}

}  // namespace

TEST(Profiles, NamesAreExact) {
    EXPECT_EQ(parse_profile("demo"), Profile::demo);
    EXPECT_EQ(parse_profile("minimal"), Profile::minimal);
    EXPECT_EQ(parse_profile("large"), Profile::large);
    for (const char* name : {"", "Demo", "LARGE", "minimal ", "huge", "demo\n"}) {
        EXPECT_EQ(parse_profile(name), std::nullopt) << name;
    }
}

TEST(Profiles, TheSameProfileAndSeedGiveTheSameArchives) {
    for (const Profile profile : {Profile::demo, Profile::minimal}) {
        for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, largest_seed}) {
            const WorldBuilder first = build_world(profile, seed);
            const WorldBuilder second = build_world(profile, seed);
            EXPECT_EQ(first.portal().build(), second.portal().build()) << static_cast<int>(profile) << " " << seed;
            EXPECT_EQ(first.cell().build(), second.cell().build()) << static_cast<int>(profile) << " " << seed;
        }
    }
    // Watching the progress changes nothing.
    const WorldBuilder watched = build_world(Profile::demo, 5, [](std::size_t, std::size_t) {});
    EXPECT_EQ(watched.portal().build(), build_world(Profile::demo, 5).portal().build());
    EXPECT_EQ(watched.cell().build(), build_world(Profile::demo, 5).cell().build());
}

// Every kind of file draws from the seed: another seed changes some file of
// each kind, not just a few numbers somewhere.
TEST(Profiles, OtherSeedsGiveOtherWorlds) {
    const written_world::Folder folder_a("a");
    const written_world::Folder folder_b("b");
    const auto a = written_world::write_and_open(build_world(Profile::demo, 1), folder_a);
    const auto b = written_world::write_and_open(build_world(Profile::demo, 2), folder_b);
    ASSERT_TRUE(a && b);

    std::map<std::string, bool> differs = {{"region", false},  {"scene", false},   {"graphics object", false},
                                           {"setup", false},   {"terrain", false}, {"landblock objects", false}};
    const auto compare = [&](const DatDatabase& first, const DatDatabase& second, bool cell) {
        for (const std::uint32_t id : first.file_ids()) {
            if (second.find_entry(id) == nullptr) continue;
            const char* kind = cell ? (is_terrain(id) ? "terrain" : "landblock objects")
                               : id >> 24 == 0x13 ? "region"
                               : id >> 24 == 0x12 ? "scene"
                               : id >> 24 == 0x01 ? "graphics object"
                                                  : "setup";
            if (*first.get_file(id) != *second.get_file(id)) differs[kind] = true;
        }
    };
    compare(a->portal, b->portal, false);
    compare(a->cell, b->cell, true);
    for (const auto& [kind, changed] : differs) EXPECT_TRUE(changed) << kind;

    EXPECT_NE(build_world(Profile::minimal, 1).portal().build(), build_world(Profile::minimal, 2).portal().build());
    EXPECT_NE(build_world(Profile::minimal, 1).cell().build(), build_world(Profile::minimal, 2).cell().build());
}

// The progress counts every step once: it ends at its total, so a caller
// drawing a bar sees it finish.
TEST(Profiles, ProgressEndsAtItsTotal) {
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    (void)build_world(Profile::demo, 1, [&](std::size_t done, std::size_t total) { calls.emplace_back(done, total); });
    // The region, 64 scenes, 40 props, 12 buildings, 16 + 6 setups and 225
    // landblocks.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (std::pair<std::size_t, std::size_t>{364, 364}));
    for (std::size_t i = 1; i < calls.size(); ++i) {
        EXPECT_LT(calls[i - 1].first, calls[i].first);
        EXPECT_EQ(calls[i - 1].second, calls[i].second);
    }
}

TEST(Profiles, TheDemoCoversTheSquareAndItsBorderWithEveryFault) {
    const written_world::Folder folder("demo");
    const auto world = written_world::write_and_open(build_world(Profile::demo, 1), folder);
    ASSERT_TRUE(world);

    // Landblocks: a terrain file for every one but the one left out on
    // purpose; objects files only on those landblocks.
    std::set<std::uint16_t> expected_terrain = demo_landblocks();
    ASSERT_EQ(expected_terrain.size(), 225U);
    expected_terrain.erase(0xA5B0);
    std::set<std::uint16_t> terrain;
    for (const std::uint32_t id : world->cell.file_ids()) {
        ASSERT_TRUE(is_terrain(id) || (id & 0xFFFF) == 0xFFFE) << std::hex << id;
        if (is_terrain(id)) {
            terrain.insert(landblock_of(id));
            const bool damaged = landblock_of(id) == 0xA7B2;
            EXPECT_EQ(read<CellLandblock>(world->cell, id).has_value(), !damaged) << std::hex << id;
        } else {
            EXPECT_TRUE(demo_landblocks().contains(landblock_of(id))) << std::hex << id;
            const bool damaged = landblock_of(id) == 0xA8B3;
            EXPECT_EQ(read<LandblockInfo>(world->cell, id).has_value(), !damaged) << std::hex << id;
        }
    }
    EXPECT_EQ(terrain, expected_terrain);

    // The region and the scenes it names: all there and decoding, but for
    // the one never written and the one cut short.
    const auto region = read<Region>(world->portal, ids::region);
    ASSERT_TRUE(region.has_value());
    ASSERT_TRUE(region->scene_desc.has_value());
    EXPECT_EQ(region->scene_desc->scene_types.size(), 24U);
    EXPECT_EQ(region->terrain_desc.terrain_types.size(), 20U);
    std::set<std::uint32_t> scenes;
    for (const auto& type : region->scene_desc->scene_types) scenes.insert(type.scenes.begin(), type.scenes.end());
    EXPECT_TRUE(scenes.contains(ids::missing_scene));
    EXPECT_TRUE(scenes.contains(ids::truncated_scene));
    for (const std::uint32_t id : scenes) {
        if (id == ids::missing_scene) {
            EXPECT_EQ(world->portal.find_entry(id), nullptr);
        } else if (id == ids::truncated_scene) {
            EXPECT_NE(world->portal.find_entry(id), nullptr);
            EXPECT_FALSE(read<Scene>(world->portal, id).has_value());
        } else {
            EXPECT_TRUE(read<Scene>(world->portal, id).has_value()) << std::hex << id;
        }
    }

    // The models named anywhere: there and decoding, but for the faults.
    const auto models = named_models(*world, scenes);
    for (const std::uint32_t fault : {ids::missing_model, ids::foreign_model, ids::hollow_model}) {
        EXPECT_TRUE(models.contains(fault)) << std::hex << fault;
    }
    EXPECT_EQ(world->portal.find_entry(ids::missing_model), nullptr);
    EXPECT_EQ(world->portal.find_entry(ids::foreign_model), nullptr);
    EXPECT_EQ(model_problem(world->portal, ids::hollow_model), "graphics object without vertices");
    for (const std::uint32_t id : models) {
        if (id == ids::missing_model || id == ids::foreign_model || id == ids::hollow_model) continue;
        EXPECT_EQ(model_problem(world->portal, id), "") << std::hex << id;
    }
}

// The smallest world that places something: one landblock of one terrain
// type, whose one scene holds one object of one model.
TEST(Profiles, TheMinimalWorldIsOneLandblockOneSceneOneModel) {
    const written_world::Folder folder("minimal");
    const auto world = written_world::write_and_open(build_world(Profile::minimal, 1), folder);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->portal.file_ids(), (std::vector<std::uint32_t>{ids::first_prop, ids::first_scene, ids::region}));
    EXPECT_EQ(world->cell.file_ids(), std::vector<std::uint32_t>{ids::landblock_terrain(0xA9B4)});

    const auto region = read<Region>(world->portal, ids::region);
    ASSERT_TRUE(region);
    ASSERT_NO_FATAL_FAILURE(written_world::expect_one_scene_type(*region, {ids::first_scene}));

    const auto scene = read<Scene>(world->portal, ids::first_scene);
    ASSERT_TRUE(scene.has_value());
    ASSERT_EQ(scene->objects.size(), 1U);
    EXPECT_EQ(scene->objects[0].obj_id, ids::first_prop);
    EXPECT_EQ(scene->objects[0].frequency, 1.0F);
    EXPECT_EQ(model_problem(world->portal, ids::first_prop), "");

    // Every vertex of terrain type 0, scenery 0, without roads.
    const auto terrain = read<CellLandblock>(world->cell, ids::landblock_terrain(0xA9B4));
    ASSERT_TRUE(terrain.has_value());
    for (const std::uint16_t word : terrain->terrain) EXPECT_EQ(word, 0);
}
