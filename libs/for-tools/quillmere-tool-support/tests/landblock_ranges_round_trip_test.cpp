// Landblock ranges as text read back by the selection parser to the same
// landblocks.

#include <quillmere/tool_support/landblock_selection.hpp>
#include <quillmere/world/landblock_ranges.hpp>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quillmere_tool_support;
using quillmere_world::landblock_ranges_text;
using quillmere_world::landblock_rectangle;

namespace {

// The landblocks a selection of rectangles and ids names, ascending.
std::vector<std::uint16_t> read_back(const std::string& text) {
    // A parse failure is recorded as a test failure and yields an empty vector, so the comparison
    // that follows fails too.
    const auto selection = parse_landblocks(text);
    EXPECT_TRUE(selection.has_value()) << text;
    if (!selection) return {};
    std::vector<std::uint16_t> landblocks;
    // A lone range parses to a rectangle, which is expanded here. A comma list already holds its
    // landblocks. Sorting makes either comparable to the ascending expected set.
    if (const auto* rectangle = std::get_if<LandblockRectangle>(&*selection)) {
        landblocks = landblock_rectangle(rectangle->corner_a, rectangle->corner_b);
    } else {
        landblocks = std::get<LandblockList>(*selection).landblocks;
    }
    std::sort(landblocks.begin(), landblocks.end());
    return landblocks;
}

// Concatenates the shapes, sorts them and removes duplicates, giving the ascending set that
// overlapping or adjacent shapes cover.
std::vector<std::uint16_t> joined(std::vector<std::vector<std::uint16_t>> parts) {
    std::vector<std::uint16_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

}  // namespace

// Each case checks the exact text landblock_ranges_text writes and that parsing it gives back the
// same landblocks.
TEST(LandblockRanges, WritesRectanglesWhereTheLandblocksFillThemAndReadsBackTheSameSet) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> landblocks;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"none", {}, ""},
        {"one", {0xA9B4}, "A9B4"},
        {"scattered", {0xA9B9, 0xADB4, 0xAFB0, 0xB0B6}, "A9B9,ADB4,AFB0,B0B6"},
        {"a column", landblock_rectangle(0xA9B4, 0xA9B9), "A9B4-A9B9"},
        {"a row", landblock_rectangle(0xA3B0, 0xA6B0), "A3B0-A6B0"},
        {"the check's square", landblock_rectangle(0xA3AE, 0xAFBA), "A3AE-AFBA"},
        {"the whole map", landblock_rectangle(0x0000, 0xFFFF), "0000-FFFF"},
        {"rows up to FF do not run into the next column", {0x01FE, 0x01FF, 0x0200}, "01FE-01FF,0200"},
        {"an L: a square and a column beside it",
         joined({landblock_rectangle(0x1010, 0x1111), landblock_rectangle(0x1210, 0x1215)}),
         "1010-1111,1210-1215"},
        {"a square with a hole", [] {
             // The 3x3 square from 2020 to 2222 minus 2121 writes its full first and last runs as
             // ranges. The middle column, split by the hole, is written as two single ids.
             auto all = landblock_rectangle(0x2020, 0x2222);
             std::erase(all, std::uint16_t{0x2121});
             return all;
         }(), "2020-2022,2120,2122,2220-2222"},
    };
    for (const auto& c : cases) {
        const std::string text = landblock_ranges_text(c.landblocks);
        EXPECT_EQ(text, c.text) << c.what;
        // The empty set is not read back, because parse_landblocks rejects an empty string as an
        // empty list item.
        if (!c.landblocks.empty()) {
            EXPECT_EQ(read_back(text), c.landblocks) << c.what;
        }
    }
}
