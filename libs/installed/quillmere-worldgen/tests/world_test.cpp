/*
 * Builds the demo and minimal worlds, writes each into its own folder under the fixture's
 * temporary folder, opens the portal and cell archives again and checks their files record by
 * record. Every file must decode and pack back to the same bytes. The only exceptions are the
 * demo's three damaged records, which must fail to decode. The demo is also checked for the files
 * it leaves out, a compressed entry and landblocks without objects. Two worlds from the same seed
 * must match byte for byte, and another seed must give different files.
 */
#include "written_world.hpp"

#include <quillmere/worldgen/profiles.hpp>
#include <quillmere/worldgen/world_shape.hpp>

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using quillmere_dat::DatDatabase;
using quillmere_worldgen::Profile;

namespace {

// Decodes `bytes` as `Record` and packs it again: a file the builder made
// must decode and come back byte for byte.
template <typename Record>
testing::AssertionResult round_trips(const std::vector<std::uint8_t>& bytes) {
    // Comparing the repacked bytes with the whole input also fails a record whose decoder skipped
    // some of the bytes or whose packer writes them another way.
    quillmere_dat::utils::ByteReader reader(bytes);
    auto record = Record::unpack(reader);
    if (!record) return testing::AssertionFailure() << record.error().display();
    quillmere_dat::utils::ByteWriter writer;
    record->pack(writer);
    if (writer.bytes() != bytes) return testing::AssertionFailure() << "packs to different bytes";
    return testing::AssertionSuccess();
}

// Only asks whether decoding succeeds, with no repack. It is used for the damaged files, which are
// expected to fail here.
template <typename Record>
bool decodes(const std::vector<std::uint8_t>& bytes) {
    quillmere_dat::utils::ByteReader reader(bytes);
    return Record::unpack(reader).has_value();
}

class WorldTest : public ::testing::Test {
protected:
    // Uses the builder's default damage, so a demo world written here carries its faults. The
    // write is checked with EXPECT, so a failed write still returns the folder and the failure
    // shows up again when the archives are opened.
    fs::path write(Profile profile, std::uint64_t seed, const std::string& name) {
        const fs::path folder = dir_.path() / name;
        fs::create_directories(folder);
        EXPECT_TRUE(quillmere_worldgen::build_world(profile, seed).write(folder).has_value());
        return folder;
    }

    // Every world a test writes goes into a subfolder of this one, which is removed with the
    // fixture.
    written_world::Folder dir_{"worlds"};
};

// Every file of both archives decodes with its record's decoder, except the
// files the world damages on purpose, which must not.
void expect_world_decodes(const fs::path& folder, bool with_faults) {
    namespace ids = quillmere_worldgen::ids;
    // Portal and cell ids share one set; each archive only ever matches its own ids against it.
    const std::set<std::uint32_t> damaged = {ids::truncated_scene, ids::landblock_terrain(0xA7B2), ids::landblock_objects(0xA8B3)};

    auto portal = DatDatabase::open(folder / quillmere_worldgen::portal_file_name);
    ASSERT_TRUE(portal.has_value()) << portal.error().display();
    for (const std::uint32_t id : portal->file_ids()) {
        const auto bytes = portal->get_file(id);
        ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
        // A damaged id found in the portal is always decoded as a scene, since the truncated scene
        // is the only portal fault.
        if (with_faults && damaged.contains(id)) {
            EXPECT_FALSE(decodes<quillmere_dat::file_type::scene::Scene>(*bytes)) << std::hex << id;
            continue;
        }
        // The top byte picks the record kind, for example 0x13 for the region and 0x01 for a
        // graphics object.
        switch (id >> 24) {
            case 0x13: EXPECT_TRUE(round_trips<quillmere_dat::file_type::region::Region>(*bytes)); break;
            case 0x12: EXPECT_TRUE(round_trips<quillmere_dat::file_type::scene::Scene>(*bytes)) << std::hex << id; break;
            case 0x01: EXPECT_TRUE(round_trips<quillmere_dat::file_type::gfx_obj::GfxObj>(*bytes)) << std::hex << id; break;
            case 0x02:
                EXPECT_TRUE(round_trips<quillmere_dat::file_type::setup_model::SetupModel>(*bytes)) << std::hex << id;
                break;
            default: ADD_FAILURE() << "unexpected portal file " << std::hex << id;
        }
    }

    auto cell = DatDatabase::open(folder / quillmere_worldgen::cell_file_name);
    ASSERT_TRUE(cell.has_value()) << cell.error().display();
    for (const std::uint32_t id : cell->file_ids()) {
        const auto bytes = cell->get_file(id);
        ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
        // A low half of 0xFFFF marks a terrain file; every other cell id must end in 0xFFFE, an
        // objects file.
        const bool terrain = (id & 0xFFFF) == 0xFFFF;
        if (with_faults && damaged.contains(id)) {
            EXPECT_FALSE(terrain ? decodes<quillmere_dat::landblock::CellLandblock>(*bytes)
                                 : decodes<quillmere_dat::landblock::LandblockInfo>(*bytes))
                << std::hex << id;
        } else if (terrain) {
            EXPECT_TRUE(round_trips<quillmere_dat::landblock::CellLandblock>(*bytes)) << std::hex << id;
        } else {
            ASSERT_EQ(id & 0xFFFF, 0xFFFEU);
            EXPECT_TRUE(round_trips<quillmere_dat::landblock::LandblockInfo>(*bytes)) << std::hex << id;
        }
    }
}

}  // namespace

TEST_F(WorldTest, DemoWorldDecodesCompletelyAndHoldsItsFaults) {
    const fs::path folder = write(Profile::demo, 1, "demo");
    expect_world_decodes(folder, true);

    auto portal = DatDatabase::open(folder / quillmere_worldgen::portal_file_name);
    auto cell = DatDatabase::open(folder / quillmere_worldgen::cell_file_name);
    ASSERT_TRUE(portal && cell);
    namespace ids = quillmere_worldgen::ids;
    EXPECT_EQ(portal->find_entry(ids::missing_scene), nullptr);
    EXPECT_EQ(portal->find_entry(ids::missing_model), nullptr);
    // The scene and model are named but never written, and landblock 0xA5B0 is the one left out of
    // the terrain.
    EXPECT_EQ(cell->find_entry(ids::landblock_terrain(0xA5B0)), nullptr);
    // Some files are stored compressed, and the directories have internal nodes.
    ASSERT_NE(portal->find_entry(ids::region), nullptr);
    EXPECT_EQ(portal->find_entry(ids::region)->bit_flags & 1U, 1U);
    EXPECT_GT(cell->file_count(), 61U * 2);
    std::size_t without_objects = 0;
    // Covers x 0xA3 to 0xAF and y 0xAE to 0xBA, which is 13 by 13, or 169 landblocks: the square
    // without its border. At least one of them must have no objects file.
    for (unsigned x = 0xA3; x <= 0xAF; ++x) {
        for (unsigned y = 0xAE; y <= 0xBA; ++y) {
            without_objects += cell->find_entry(ids::landblock_objects(static_cast<std::uint16_t>(x << 8 | y))) == nullptr;
        }
    }
    EXPECT_GT(without_objects, 0U);
}

// Without its deliberate damage the demo world's every record decodes, and
// only the damaged records differ from the demo world's.
TEST_F(WorldTest, TheSoundDemoWorldHoldsEveryRecordWhole) {
    namespace ids = quillmere_worldgen::ids;
    const fs::path folder = dir_.path() / "sound";
    fs::create_directories(folder);
    // An empty progress callback, and Damage::none drops the faults. It uses seed 1, like the
    // damaged world written below, so the two can be compared file by file.
    const auto sound = quillmere_worldgen::build_world(Profile::demo, 1, {}, quillmere_worldgen::Damage::none);
    ASSERT_TRUE(sound.write(folder).has_value());
    expect_world_decodes(folder, false);

    const fs::path damaged = write(Profile::demo, 1, "damaged");
    const std::set<std::uint32_t> cut = {ids::truncated_scene, ids::landblock_terrain(0xA7B2),
                                         ids::landblock_objects(0xA8B3)};
    for (const char* name : {quillmere_worldgen::portal_file_name, quillmere_worldgen::cell_file_name}) {
        auto a = DatDatabase::open(folder / name);
        auto b = DatDatabase::open(damaged / name);
        ASSERT_TRUE(a.has_value() && b.has_value());
        // Equal id lists mean the damage changes contents only: the missing scene, missing model
        // and left-out landblock are absent from the sound world too.
        ASSERT_EQ(a->file_ids(), b->file_ids()) << name;
        for (const std::uint32_t id : a->file_ids()) {
            // A file differs exactly when it is one of the three cut records; every other file
            // must be identical.
            EXPECT_EQ(*a->get_file(id) != *b->get_file(id), cut.contains(id)) << std::hex << id;
        }
    }
}

TEST_F(WorldTest, MinimalWorldDecodesCompletely) { expect_world_decodes(write(Profile::minimal, 1, "minimal"), false); }

TEST_F(WorldTest, SameSeedSameBytesOtherSeedOtherWorld) {
    const fs::path a = write(Profile::demo, 42, "a");
    const fs::path b = write(Profile::demo, 42, "b");
    const fs::path c = write(Profile::demo, 43, "c");
    for (const char* name : {quillmere_worldgen::portal_file_name, quillmere_worldgen::cell_file_name}) {
        // Collects the files in file_ids order, so the comparison also covers how many files there
        // are and their order.
        const auto read = [&](const fs::path& folder) {
            auto db = DatDatabase::open(folder / name);
            std::vector<std::vector<std::uint8_t>> files;
            for (const auto id : db->file_ids()) files.push_back(*db->get_file(id));
            return files;
        };
        // Equal sizes check the whole archive, directory included, not only the files' contents.
        EXPECT_EQ(fs::file_size(a / name), fs::file_size(b / name));
        EXPECT_EQ(read(a), read(b));
        EXPECT_NE(read(a), read(c));
    }
}
