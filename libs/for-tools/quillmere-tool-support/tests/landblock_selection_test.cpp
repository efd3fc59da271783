/*
 * Checks that parse_landblocks turns "all" in any letter case into WholeWorld, a lone range into a
 * LandblockRectangle, and a single id or a comma list into a LandblockList. Malformed text is
 * rejected with a two-entry error chain: the whole input, then the part that failed. The last test
 * opens the demo cell archive and checks that resolve_landblocks returns ascending landblocks,
 * each listed once. For the whole world, that means every landblock with a terrain file id.
 */
#include <quillmere/tool_support/landblock_selection.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <quillmere/dat/dat_database.hpp>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quillmere_tool_support;
using quillmere_world::landblock_rectangle;

TEST(LandblockSelection, ParsesAllRangesAndListsOfIdsAndRanges) {
    struct Case {
        const char* text;
        LandblockSelection expected;
    };
    // A lone range keeps its corners as written. Inside a list, a range is expanded in place:
    // A3AE-A4AF becomes A3AE, A3AF, A4AE and A4AF, and 0xA4AF-a3ae gives the same ascending four
    // despite its reversed corners. Listed ids keep their written order, and a 0x prefix is
    // accepted in either letter case.
    const std::vector<Case> cases = {
        {"all", WholeWorld{}},
        {"ALL", WholeWorld{}},
        {"All", WholeWorld{}},
        {"A3AE-AFBA", LandblockRectangle{0xA3AE, 0xAFBA}},
        {"0xa3ae-0XAFBA", LandblockRectangle{0xA3AE, 0xAFBA}},
        {"A9B4", LandblockList{{0xA9B4}}},
        {"a9b4", LandblockList{{0xA9B4}}},
        {"A9B5,A9B4,00AB", LandblockList{{0xA9B5, 0xA9B4, 0x00AB}}},
        {"A9B4,A3AE-A4AF", LandblockList{{0xA9B4, 0xA3AE, 0xA3AF, 0xA4AE, 0xA4AF}}},
        {"0xA4AF-a3ae,A9B4", LandblockList{{0xA3AE, 0xA3AF, 0xA4AE, 0xA4AF, 0xA9B4}}},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_landblocks(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(LandblockSelection, RejectsAnythingElseNamingThePart) {
    const std::string id = "' is not a landblock id: expected 4 hexadecimal digits, e.g. A9B4";
    const std::string range = "' is not a range: expected two corners, e.g. A3AE-AFBA";
    const std::string empty = "an empty item in the list: ids and ranges are separated by one comma";
    struct Case {
        const char* text;
        std::string cause;
    };
    // The cause quotes only the failing part: in "A3AE-AFBG" just the bad corner AFBG, and in
    // "A9B4,A3AE-" just the bad item. A bare "0x", a leading space and a "+" each fail as ids. An
    // empty list item has its own message, which quotes nothing.
    const std::vector<Case> cases = {
        {"", empty},
        {"alll", "'alll" + id},
        {"A9B", "'A9B" + id},
        {"A9B45", "'A9B45" + id},
        {"A9G4", "'A9G4" + id},
        {"A3AE-", "'A3AE-" + range},
        {"-AFBA", "'-AFBA" + range},
        {"A3AE-AFBA-B000", "'A3AE-AFBA-B000" + range},
        {"A3AE-AFBG", "'AFBG" + id},
        {"A9B4,A3AE-", "'A3AE-" + range},
        {"A9B4,,A9B5", empty},
        {"A9B4,", empty},
        {" A9B4", "' A9B4" + id},
        {"+9B4", "'+9B4" + id},
        {"0x", "'0x" + id},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_landblocks(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed.error().chain(),
                  (std::vector<std::string>{"invalid landblocks '" + std::string(c.text) + "'", c.cause}))
            << c.text;
    }
}

TEST(LandblockSelection, ResolvesToAscendingLandblocksEachOnce) {
    const auto cell = quillmere_dat::DatDatabase::open(test_world::demo().cell);
    ASSERT_TRUE(cell.has_value());

    // Resolving removes the duplicate A9B5 and sorts the list. A rectangle with its corners
    // swapped resolves to the same landblocks as the ordered one.
    EXPECT_EQ(resolve_landblocks(LandblockList{{0xA9B5, 0xA9B4, 0xA9B5, 0x00AB}}, *cell),
              (std::vector<std::uint16_t>{0x00AB, 0xA9B4, 0xA9B5}));
    EXPECT_EQ(resolve_landblocks(LandblockRectangle{0xAFBA, 0xA3AE}, *cell), landblock_rectangle(0xA3AE, 0xAFBA));

    // The whole world is every landblock with a terrain file: the demo's
    // square and border, less the one whose terrain file is missing.
    const auto all = resolve_landblocks(WholeWorld{}, *cell);
    // Checking sortedness and adjacent duplicates here is what makes the binary_search calls below
    // valid.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (const std::uint16_t landblock : all) {
        EXPECT_NE(cell->find_entry(std::uint32_t{landblock} << 16 | 0xFFFF), nullptr);
    }
    // The count must equal the archive's file ids ending in 0xFFFF. Together with each resolved
    // landblock having such an entry, this shows that no terrain file is missed and none is added.
    std::size_t terrain_files = 0;
    for (const std::uint32_t id : cell->file_ids()) terrain_files += (id & 0xFFFF) == 0xFFFF ? 1 : 0;
    EXPECT_EQ(all.size(), terrain_files);
    EXPECT_FALSE(std::binary_search(all.begin(), all.end(), std::uint16_t{0xA5B0}));
    EXPECT_TRUE(std::binary_search(all.begin(), all.end(), std::uint16_t{0xA9B4}));
}
