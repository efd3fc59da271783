// Portal records that are there but do not decode: the caches answer as for
// an absent record, and note the damage for every answer it went into.

#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/world/mesh_cache.hpp>
#include <quillmere/world/scene_cache.hpp>
#include <quillmere/world/world.hpp>

#include <quillmere/test_support/damaged_copy.hpp>
#include <quillmere/test_support/memory_archive.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using quillmere_dat::RecordKind;
using quillmere_world::DamageLog;
using quillmere_world::MeshCache;
using quillmere_world::RecordProblem;
using quillmere_world::SceneCache;

namespace {

// The ids a log noted, in order.
std::vector<std::uint32_t> noted(DamageLog& log) {
    std::vector<std::uint32_t> ids;
    for (const auto& record : log.take()) ids.push_back(record.file_id);
    return ids;
}

quillmere_dat::file_type::gfx_obj::GfxObj graphics_object(std::uint32_t id) {
    quillmere_dat::file_type::gfx_obj::GfxObj object;
    object.id = id;
    object.vertex_array.vertex_type = 1;
    quillmere_dat::graphics::SWVertex vertex;
    vertex.origin = {1.0F, 2.0F, 3.0F};
    object.vertex_array.vertices.emplace(0, vertex);
    return object;
}

// The demo world's portal archive with some records replaced: by bytes that
// do not decode, or by nothing (absent).
class AlteredPortal final : public quillmere_dat::FileSource {
public:
    AlteredPortal(const quillmere_dat::FileSource& base, std::map<std::uint32_t, bool> damaged_else_absent)
        : base_(base), altered_(std::move(damaged_else_absent)) {}

    std::expected<quillmere_dat::FileRead, quillmere_dat::error::DatError> read_file(std::uint32_t id) const override {
        const auto it = altered_.find(id);
        if (it == altered_.end()) return base_.read_file(id);
        if (!it->second) return std::unexpected(quillmere_dat::error::DatError::NotFound{id});
        // The id, then a count no record can hold.
        return quillmere_dat::FileRead{{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                        static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24), 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                       std::nullopt};
    }

private:
    const quillmere_dat::FileSource& base_;
    std::map<std::uint32_t, bool> altered_;
};

// An archive read with the damage of its reads dropped: the bytes a bake
// used before a block chain that comes back was told from a sound one.
class DamageUnseen final : public quillmere_dat::FileSource {
public:
    explicit DamageUnseen(const quillmere_dat::FileSource& base) : base_(base) {}

    std::expected<quillmere_dat::FileRead, quillmere_dat::error::DatError> read_file(std::uint32_t id) const override {
        auto read = base_.read_file(id);
        if (read) read->damage.reset();
        return read;
    }

private:
    const quillmere_dat::FileSource& base_;
};

}  // namespace

TEST(DamageNoting, ADamagedSceneIsNotedForEveryAnswerAMissingOneNever) {
    MemoryArchive portal;
    quillmere_dat::file_type::scene::Scene scene;
    scene.id = 0x12000001;
    portal.add(0x12000001, scene);
    portal.add_bytes(0x12000002, {1, 2, 3});  // does not decode

    DamageLog log;
    SceneCache cache(portal, &log);
    for (int answer = 0; answer < 2; ++answer) {
        EXPECT_NE(cache.find_scene(0x12000001), nullptr);
        EXPECT_EQ(cache.find_scene(0x12000002), nullptr);
        EXPECT_EQ(cache.find_scene(0x12000002), nullptr);
        EXPECT_EQ(cache.find_scene(0x12000003), nullptr);  // missing: part of the world
        const auto records = log.take();
        ASSERT_EQ(records.size(), 1U) << "answer " << answer;
        EXPECT_EQ(records[0].file_id, 0x12000002U);
        EXPECT_EQ(records[0].kind, RecordKind::scene);
        EXPECT_EQ(records[0].reason, "failed to fill whole buffer");
    }
    EXPECT_EQ(portal.reads(0x12000002), 1) << "damage is kept like any answer";
}

// A setup's mesh is made once from its parts; every later answer for it
// still notes the damaged part it was made without, and past the cache's
// budget too.
TEST(DamageNoting, ModelsNoteTheirOwnDamageAndSetupsTheirParts) {
    MemoryArchive portal;
    portal.add(0x01000001, graphics_object(0x01000001));
    portal.add_bytes(0x01000002, {2, 0, 0, 1, 0xFF});  // a graphics object that does not decode
    quillmere_dat::file_type::setup_model::SetupModel setup;
    setup.id = 0x02000001;
    setup.num_parts = 2;
    setup.parts = {0x01000001, 0x01000002};
    portal.add(0x02000001, setup);
    setup.id = 0x02000003;
    setup.parts = {0x01000001, 0x01000009};  // a missing part is no damage
    portal.add(0x02000003, setup);
    portal.add_bytes(0x02000002, {1, 0, 0, 2});  // a setup that does not decode

    for (const std::size_t budget : {MeshCache::default_budget_bytes, std::size_t{0}}) {
        SCOPED_TRACE(budget);
        DamageLog log;
        MeshCache cache(portal, budget, &log);
        for (int answer = 0; answer < 2; ++answer) {
            EXPECT_TRUE(cache.find_mesh(0x01000001).has_value());
            EXPECT_TRUE(noted(log).empty());
            EXPECT_FALSE(cache.find_mesh(0x01000002).has_value());
            EXPECT_EQ(noted(log), std::vector<std::uint32_t>{0x01000002});
            EXPECT_TRUE(cache.find_mesh(0x02000001).has_value()) << "made of its sound part";
            EXPECT_EQ(noted(log), std::vector<std::uint32_t>{0x01000002});
            EXPECT_FALSE(cache.find_mesh(0x02000002).has_value());
            const auto records = log.take();
            ASSERT_EQ(records.size(), 1U);
            EXPECT_EQ(records[0].file_id, 0x02000002U);
            EXPECT_EQ(records[0].kind, RecordKind::setup);
            EXPECT_TRUE(cache.find_mesh(0x02000003).has_value());
            EXPECT_TRUE(noted(log).empty());
        }
    }
}

// What the bake writes is the same for a damaged portal record as for an
// absent one (the determinism check sees no difference); only the problems
// tell them apart, each landblock naming the records its bake used.
TEST(DamageNoting, ABakeWritesDamageAsAbsenceAndNamesItPerLandblock) {
    auto world = quillmere_world::World::open(test_world::demo().portal, test_world::demo().cell);
    ASSERT_TRUE(world.has_value()) << world.error().report();
    const auto square = quillmere_world::landblock_rectangle(0xA3AE, 0xAFBA);

    // The records the square's healthy bake places: a scene is known by its
    // objects, so take the models and one of the region's scenes.
    std::set<std::uint32_t> models;
    {
        quillmere_world::LandblockBaker baker(*world);
        for (const std::uint16_t landblock : square) {
            if (const auto bake = baker.bake(landblock)) {
                for (const auto& placement : bake->placements) models.insert(placement.obj_id);
            }
        }
    }
    const auto first_of_kind = [&](std::uint32_t kind) {
        return *std::ranges::find_if(models, [kind](std::uint32_t id) { return id >> 24 == kind; });
    };
    const std::uint32_t scene = 0x12000006;
    const std::uint32_t graphics_object_id = first_of_kind(1);
    const std::uint32_t setup_id = first_of_kind(2);

    const auto bake_square = [&](bool damaged, std::vector<RecordProblem>& problems) {
        const AlteredPortal portal(world->portal, {{scene, damaged}, {graphics_object_id, damaged}, {setup_id, damaged}});
        quillmere_world::LandblockBaker baker(world->region, portal, world->cell);
        std::string lines;
        for (const std::uint16_t landblock : square) {
            baker.append_lines(landblock, lines);
            for (auto& problem : baker.take_problems()) problems.push_back(std::move(problem));
        }
        return lines;
    };
    std::vector<RecordProblem> absent_problems;
    std::vector<RecordProblem> damaged_problems;
    EXPECT_EQ(bake_square(true, damaged_problems), bake_square(false, absent_problems));

    // The demo world's own damaged records are reported either way.
    const std::set<std::uint32_t> altered = {scene, graphics_object_id, setup_id};
    const auto is_altered = [&altered](const RecordProblem& problem) { return altered.contains(problem.file_id); };
    EXPECT_EQ(std::ranges::count_if(absent_problems, is_altered), 0);
    std::map<std::uint32_t, std::set<std::uint16_t>> landblocks_by_record;
    for (const auto& problem : damaged_problems) {
        if (!is_altered(problem)) continue;
        landblocks_by_record[problem.file_id].insert(problem.landblock);
        const RecordKind kind = problem.file_id == scene      ? RecordKind::scene
                                : problem.file_id == setup_id ? RecordKind::setup
                                                              : RecordKind::gfxobj;
        EXPECT_EQ(problem.kind, kind) << std::hex << problem.file_id;
    }
    ASSERT_EQ(landblocks_by_record.size(), 3U);
    for (const std::uint32_t id : {scene, graphics_object_id, setup_id}) {
        // Every landblock that placed the model met it, not only the first.
        EXPECT_GT(landblocks_by_record[id].size(), 1U) << std::hex << id;
    }
}

// A block chain that comes back on itself, in a landblock's objects: the
// bake uses the bytes the chain gives, exactly as when the damage goes
// unseen, and notes the record for its landblock. A region noted damaged
// when the world was opened is noted for every landblock baked.
TEST(DamageNoting, ALoopingChainIsBakedAsReadAndNoted) {
    namespace fs = std::filesystem;
    const fs::path folder = test_world::scratch() / "looped-world";
    fs::create_directories(folder);
    const std::uint32_t objects = 0xA3AEFFFE;  // 276 bytes in blocks of 256
    quillmere_test_support::write_looped_copy(test_world::demo().cell, folder / "client_cell_1.dat", objects);
    auto world = quillmere_world::World::open(test_world::demo().portal, folder / "client_cell_1.dat");
    ASSERT_TRUE(world.has_value()) << world.error().report();
    EXPECT_FALSE(world->region_damage.has_value());
    world->region_damage = "Corruption detected: block chain of file 13000000 comes back to block 0x400";

    quillmere_world::LandblockBaker noting(*world);
    const DamageUnseen portal(world->portal);
    const DamageUnseen cell(world->cell);
    quillmere_world::LandblockBaker unseeing(world->region, portal, cell);
    for (const std::uint16_t landblock : {std::uint16_t{0xA3AE}, std::uint16_t{0xA3AF}}) {
        SCOPED_TRACE(landblock);
        EXPECT_EQ(noting.lines(landblock), unseeing.lines(landblock));
        // The demo world's own damaged records are noted either way.
        const auto unseen = unseeing.take_problems();
        std::vector<std::pair<std::uint32_t, RecordKind>> noted_records;
        for (const auto& problem : noting.take_problems()) {
            if (std::ranges::find(unseen, problem) != unseen.end()) continue;
            EXPECT_EQ(problem.landblock, landblock);
            EXPECT_NE(problem.reason.find(" comes back to block 0x"), std::string::npos) << problem.reason;
            noted_records.emplace_back(problem.file_id, problem.kind);
        }
        std::vector<std::pair<std::uint32_t, RecordKind>> expected = {{quillmere_dat::file_ids::region, RecordKind::region}};
        if (landblock == 0xA3AE) expected.emplace_back(objects, RecordKind::objects);
        EXPECT_EQ(noted_records, expected);
    }
}
