/*
 * Checks that landblock_rectangle walks a rectangle in x-major order from any pair of opposite
 * corners. It also checks that world_landblocks lists exactly the landblocks whose terrain record
 * is in the cell archive.
 */
#include <quillmere/world/landblocks.hpp>

#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <algorithm>

using quillmere_world::landblock_rectangle;

TEST(Landblocks, RectanglesAreXMajorFromEitherPairOfCorners) {
    // The high byte is the outer loop and the low byte the inner one, so A3 goes through AE..B0
    // before A4 does.
    const std::vector<std::uint16_t> expected = {0xA3AE, 0xA3AF, 0xA3B0, 0xA4AE, 0xA4AF, 0xA4B0};
    EXPECT_EQ(landblock_rectangle(0xA3AE, 0xA4B0), expected);
    EXPECT_EQ(landblock_rectangle(0xA4B0, 0xA3AE), expected);
    // The other diagonal's corners give the same list.
    EXPECT_EQ(landblock_rectangle(0xA3B0, 0xA4AE), expected);
    EXPECT_EQ(landblock_rectangle(0xA9B4, 0xA9B4), std::vector<std::uint16_t>{0xA9B4});
    // The full range is 256 by 256, which is 65536 landblocks in ascending order.
    const auto everything = landblock_rectangle(0x0000, 0xFFFF);
    ASSERT_EQ(everything.size(), 65536U);
    EXPECT_TRUE(std::is_sorted(everything.begin(), everything.end()));
}

TEST(Landblocks, TheWorldIsEveryLandblockWithATerrainRecord) {
    const auto cell = quillmere_dat::DatDatabase::open(test_world::demo().cell);
    ASSERT_TRUE(cell.has_value());
    auto landblocks = quillmere_world::world_landblocks(*cell);
    // Sorted so that binary_search can be used, since the order world_landblocks returns is not
    // relied on.
    std::sort(landblocks.begin(), landblocks.end());
    std::size_t terrain_records = 0;
    // This counts the archive ids whose low 16 bits are all set; the test treats these as the
    // terrain records.
    for (const std::uint32_t id : cell->file_ids()) terrain_records += (id & 0xFFFF) == 0xFFFF ? 1 : 0;
    EXPECT_EQ(landblocks.size(), terrain_records);
    // The demo world leaves out one landblock's terrain on purpose.
    EXPECT_FALSE(std::binary_search(landblocks.begin(), landblocks.end(), std::uint16_t{0xA5B0}));
    EXPECT_TRUE(std::binary_search(landblocks.begin(), landblocks.end(), std::uint16_t{0xA9B4}));
}
