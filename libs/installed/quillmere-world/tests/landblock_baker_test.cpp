// Baking through the world library in one call: a world opened, any
// landblock baked into placements or into its file's lines.

#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/scenery_format/placement_line.hpp>
#include <quillmere/world/world.hpp>

#include <quillmere/test_support/files.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <type_traits>

using quillmere_world::LandblockBaker;
using quillmere_world::World;

// Appends each landblock's lines into one string; a single digest then covers the whole square's
// output in landblock order.
TEST(LandblockBaker, TheSquareBakedOneCallAtATimeGivesTheGoldenDigest) {
    auto world = World::open(test_world::demo().portal, test_world::demo().cell);
    ASSERT_TRUE(world.has_value()) << world.error().report();
    // The math mode follows platform_golden_here, and the golden values are read under keys that
    // test_world supplies rather than fixed names.
    LandblockBaker baker(*world, test_world::platform_golden_here ? LandblockBaker::MathMode::platform
                                                                  : LandblockBaker::MathMode::portable);
    std::string all;
    std::size_t placements = 0;
    for (const std::uint16_t landblock : quillmere_world::landblock_rectangle(0xA3AE, 0xAFBA)) {
        // append_lines returns how many placements it appended, and these are summed to give the
        // total count.
        placements += baker.append_lines(landblock, all);
    }
    const auto golden = test_world::golden();
    EXPECT_EQ(quillmere_test_support::sha256_hex(all), golden.at(test_world::golden_digest_key()));
    EXPECT_EQ(std::to_string(placements), golden.at(test_world::golden_placements_key()));
}

// lines must be exactly the bake's placements, each formatted by placement_line and ended with a
// newline.
TEST(LandblockBaker, LinesAreThePlacementsLinesAndALandblockWithoutTerrainHasNone) {
    auto world = World::open(test_world::demo().portal, test_world::demo().cell);
    ASSERT_TRUE(world.has_value());
    // Uses the default math mode.
    LandblockBaker baker(*world);

    const auto bake = baker.bake(0xA9B4);
    ASSERT_TRUE(bake.has_value());
    ASSERT_FALSE(bake->placements.empty());
    std::string expected;
    for (const auto& placement : bake->placements) expected += quillmere_scenery_format::placement_line(placement) + "\n";
    EXPECT_EQ(baker.lines(0xA9B4), expected);

    // The demo world leaves out this landblock's terrain record.
    EXPECT_FALSE(baker.bake(0xA5B0).has_value());
    // A landblock with no terrain gives empty text, while bake returns no value.
    EXPECT_EQ(baker.lines(0xA5B0), "");
}

// The error message names the archive that failed: portal, cell or region.
TEST(World, OpenNamesTheArchiveThatFailed) {
    const auto missing = test_world::scratch() / "no-such.dat";
    const auto no_portal = World::open(missing, test_world::demo().cell);
    ASSERT_FALSE(no_portal.has_value());
    EXPECT_EQ(no_portal.error().message(), "open portal");
    const auto no_cell = World::open(test_world::demo().portal, missing);
    ASSERT_FALSE(no_cell.has_value());
    EXPECT_EQ(no_cell.error().message(), "open cell");
    // The cell archive has no region: its portal role fails at the region.
    const auto no_region = World::open(test_world::demo().cell, test_world::demo().cell);
    ASSERT_FALSE(no_region.has_value());
    EXPECT_EQ(no_region.error().message(), "fetch Region 0x13000000");
}

// A world opens from its folder as from its two paths.
TEST(World, OpensFromTheFolderHoldingBothArchives) {
    const auto folder = test_world::demo().portal.parent_path();
    auto from_folder = World::open(folder);
    ASSERT_TRUE(from_folder.has_value()) << from_folder.error().report();
    // The folder form expects these two file names inside the folder.
    EXPECT_EQ(from_folder->portal_path, folder / "client_portal.dat");
    EXPECT_EQ(from_folder->cell_path, folder / "client_cell_1.dat");
    auto from_paths = World::open(test_world::demo().portal, test_world::demo().cell);
    ASSERT_TRUE(from_paths.has_value());
    // Both ways of opening must bake identical lines.
    EXPECT_EQ(LandblockBaker(*from_folder).lines(0xA9B4), LandblockBaker(*from_paths).lines(0xA9B4));
    const auto nowhere = World::open(test_world::scratch() / "no-such-world");
    ASSERT_FALSE(nowhere.has_value());
    // A missing folder fails on the portal first.
    EXPECT_EQ(nowhere.error().message(), "open portal");
}

// A baker refers to its world and region: made from a temporary one it would
// dangle, so that does not compile.
static_assert(std::is_constructible_v<LandblockBaker, World&>);
static_assert(std::is_constructible_v<LandblockBaker, const World&>);
// Temporaries are rejected, because the baker keeps references to its world.
static_assert(!std::is_constructible_v<LandblockBaker, World&&>);
static_assert(!std::is_constructible_v<LandblockBaker, World>);
// The same holds for the form taking a region and two archives: a temporary region does not
// compile.
static_assert(!std::is_constructible_v<LandblockBaker, quillmere_dat::file_type::region::Region&&,
                                       const quillmere_dat::FileSource&, const quillmere_dat::FileSource&>);
