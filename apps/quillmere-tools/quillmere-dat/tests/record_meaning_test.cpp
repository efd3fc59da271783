// dump's JSON says what raw values mean beside them: the raw members keep
// their names, values and places, and each meaning follows its raw field.

#include "record_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;

// Returns the member names in the order ordered_json keeps them, which is the order record_json
// wrote them in.
std::vector<std::string> names(const ordered_json& object) {
    std::vector<std::string> out;
    for (const auto& [name, value] : object.items()) out.push_back(name);
    return out;
}

}  // namespace

TEST(RecordMeaning, TerrainWordsAreFollowedByTheirTypeSceneryIndexAndRoadBits) {
    quillmere_dat::landblock::CellLandblock terrain;
    terrain.id = 0xA9B4FFFF;
    struct Case {
        std::size_t vertex;
        std::uint16_t word;
        const char* meaning;
    };
    // Bits 11-15 scenery index, 2-6 terrain type, 0-1 road; 7-10 unread.
    const Case cases[] = {
        {0, 0x0000, R"({"x":0,"y":0,"type":0,"scenery":0,"road":0})"},
        {10, 0b10111'0000'01101'10, R"({"x":1,"y":1,"type":13,"scenery":23,"road":2})"},
        {17, 0b00000'1111'00000'00, R"({"x":1,"y":8,"type":0,"scenery":0,"road":0})"},
        {80, 0xFFFF, R"({"x":8,"y":8,"type":31,"scenery":31,"road":3})"},
    };
    // Vertex i sits at x = i / 9, y = i % 9, so 17 gives x 1, y 8. In 0b10111'0000'01101'10, bits
    // 11-15 give scenery 23, bits 2-6 give type 13 and bits 0-1 give road 2. The case at vertex 17
    // sets only bits 7-10 and reads as all zeros.
    for (const auto& c : cases) terrain.terrain[c.vertex] = c.word;

    const auto json = ordered_json::parse(quillmere_dat_tool::record_json(terrain));
    EXPECT_EQ(names(json), (std::vector<std::string>{"id", "has_objects", "terrain", "terrain_meaning", "height"}));
    // There is one meaning per vertex of the 9 by 9 grid.
    ASSERT_EQ(json["terrain_meaning"].size(), 81U);
    for (const auto& c : cases) {
        EXPECT_EQ(json["terrain"][c.vertex], c.word) << "the raw word stays as it was";
        EXPECT_EQ(json["terrain_meaning"][c.vertex], ordered_json::parse(c.meaning)) << c.vertex;
    }
}

TEST(RecordMeaning, TheRegionsFloatLandParametersAreFollowedAsNumbers) {
    quillmere_dat::file_type::region::Region region;
    // Only positions 2 and 5 come back as floats in the meaning: 24.0F's bits 1103101952 read as
    // 24.0, and the NaN bits 0x7FC00001 read as the nan string. The other words stay the same
    // integers.
    region.land_params = {192, 8, std::bit_cast<std::uint32_t>(24.0F), 255, 255, 0x7FC00001, 0xDEADBEEF, 0x12345678};
    const auto json = ordered_json::parse(quillmere_dat_tool::record_json(region));
    const auto all = names(json);
    const auto raw = std::find(all.begin(), all.end(), "land_params");
    ASSERT_NE(raw, all.end());
    EXPECT_EQ(*(raw + 1), "land_params_meaning");
    EXPECT_EQ(*(raw + 2), "land_heights");
    EXPECT_EQ(json["land_params"], ordered_json::parse("[192, 8, 1103101952, 255, 255, 2143289345, 3735928559, 305419896]"));
    EXPECT_EQ(json["land_params_meaning"],
              ordered_json::parse(R"([192, 8, 24.0, 255, 255, "nan 0x7FC00001", 3735928559, 305419896])"));
}
