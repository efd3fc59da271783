/*
 * Fixes the text forms of ids. File ids are written as 0x followed by eight upper-case hex digits,
 * and landblocks as four upper-case digits. parse_landblock_id accepts exactly four hex digits in
 * either case, with an optional 0x or 0X prefix. It rejects other lengths, signs, spaces and a
 * doubled prefix.
 */
#include <quillmere/dat/file_ids.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace file_ids = quillmere_dat::file_ids;

TEST(IdText, FileIdsAreZeroXAndEightUpperCaseDigits) {
    EXPECT_EQ(file_ids::file_id_text(0x0200012F), "0x0200012F");
    EXPECT_EQ(file_ids::file_id_text(0xAB), "0x000000AB");
    EXPECT_EQ(file_ids::file_id_text(0), "0x00000000");
    EXPECT_EQ(file_ids::file_id_text(0xFFFFFFFF), "0xFFFFFFFF");
    // append_file_id_text adds to the end of the existing text rather than replacing it.
    std::string out = "id ";
    file_ids::append_file_id_text(out, 0x13000000);
    EXPECT_EQ(out, "id 0x13000000");
}

TEST(IdText, LandblocksAreFourUpperCaseDigitsWithLeadingZeros) {
    EXPECT_EQ(file_ids::landblock_hex(0xA9B4), "A9B4");
    EXPECT_EQ(file_ids::landblock_hex(0x00AB), "00AB");
    EXPECT_EQ(file_ids::landblock_hex(0x0000), "0000");
    EXPECT_EQ(file_ids::landblock_hex(0xFFFF), "FFFF");
}

TEST(IdText, LandblockIdsReadInEitherCaseWithOrWithoutZeroX) {
    struct Case {
        const char* text;
        std::optional<std::uint16_t> id;
    };
    const std::vector<Case> cases = {
        {"A9B4", 0xA9B4},       {"a9b4", 0xA9B4},        {"0xA9b4", 0xA9B4},       {"0X00ab", 0x00AB},
        {"FFFF", 0xFFFF},       {"0000", 0x0000},        {"A9B", std::nullopt},    {"A9B45", std::nullopt},
        {"0x", std::nullopt},   {"", std::nullopt},      {"G9B4", std::nullopt},   {"+9B4", std::nullopt},
        {"-9B4", std::nullopt}, {" A9B4", std::nullopt}, {"0x0xA9", std::nullopt}, {"x0A9B4", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(file_ids::parse_landblock_id(c.text), c.id) << c.text;
    // Steps of 0x0123 starting at 0 sample values up to 0xFFC3. Each must survive landblock_hex
    // followed by parse_landblock_id.
    for (unsigned id = 0; id <= 0xFFFF; id += 0x0123) {
        const auto landblock = static_cast<std::uint16_t>(id);
        EXPECT_EQ(file_ids::parse_landblock_id(file_ids::landblock_hex(landblock)), landblock);
    }
}
