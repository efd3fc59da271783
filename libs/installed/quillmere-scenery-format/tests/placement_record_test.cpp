/*
 * Tests parse_placement_line on a line as the baker prints it, on the same object laid out
 * differently, and on malformed lines. The record gives each field as its written text and as a
 * number, and groups the integers into a PlacementKey. Every bad line must fail with one exact
 * message naming the first problem and, for syntax errors, its column.
 */
#include <quillmere/scenery_format/placement_line.hpp>
#include <quillmere/scenery_format/placement_record.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillmere_scenery_format;

namespace {

// The failure cases below edit this exact text, and the columns in their messages are counted on
// it; the line is 194 bytes long, hence column 195 for text after it.
const std::string line =
    R"({"obj_id":"0x02000107","x":15.488367,"y":96.467247,"z":363.612793,"qw":0.831427,"qx":0.000000,"qy":0.000000,"qz":0.555634,"scale":1.045869,"source_cell_x":0,"source_cell_y":5,"source_obj_idx":1})";

// Field values double as indexes into the record's array of texts.
std::string_view text(const PlacementRecord& record, Field field) {
    return record.text[static_cast<std::size_t>(field)];
}
float number(const PlacementRecord& record, Field field) { return record.coordinate(field); }

}  // namespace

TEST(PlacementRecord, ReadsEveryFieldOfTheBakersLineAsWrittenAndAsAFloat) {
    const auto record = parse_placement_line(line);
    ASSERT_TRUE(record.has_value()) << record.error();
    // The key is source_cell_x 0, source_cell_y 5, source_obj_idx 1, then obj_id.
    EXPECT_EQ(record->key, (PlacementKey{0, 5, 1, 0x02000107}));
    EXPECT_EQ(text(*record, Field::obj_id), "0x02000107");
    EXPECT_EQ(text(*record, Field::z), "363.612793");
    EXPECT_EQ(text(*record, Field::source_obj_idx), "1");
    // == on floats holds here because the parser yields the float nearest the text, just as the
    // literal does.
    EXPECT_EQ(number(*record, Field::z), 363.612793F);
    EXPECT_EQ(number(*record, Field::scale), 1.045869F);

    // Every float the baker prints reads back as the float it printed from,
    // where six decimals tell floats apart (from 8 up, say); below that the
    // text is the nearest float to the decimals.
    quillmere_scenery_bake::SceneryPlacement placement{};
    placement.obj_id = 0x01000A2C;
    // nextafter toward zero gives a float just below 191.999 with no round decimal form, yet its
    // six-decimal text must read back as that very float.
    placement.x = std::nextafter(191.999F, 0.0F);
    placement.z = -std::numeric_limits<float>::infinity();
    placement.qw = std::numeric_limits<float>::quiet_NaN();
    placement.scale = 1.5F;
    placement.source_cell_x = 8;
    // Above the largest signed 32-bit value, so it must be read as unsigned.
    placement.source_obj_idx = 4'000'000'000U;
    // The record's texts are views into the line, which must outlive it.
    const std::string printed = placement_line(placement);
    const auto written = parse_placement_line(printed);
    ASSERT_TRUE(written.has_value()) << written.error();
    EXPECT_EQ(number(*written, Field::x), placement.x);
    EXPECT_EQ(number(*written, Field::z), placement.z);
    EXPECT_TRUE(std::isnan(number(*written, Field::qw)));
    EXPECT_EQ(text(*written, Field::qw), "NaN");
    EXPECT_EQ(written->key, (PlacementKey{8, 0, 4'000'000'000U, 0x01000A2C}));
    auto back = placement_of(*written);
    EXPECT_TRUE(std::isnan(back.qw));
    // A NaN makes the placements unequal whatever else matches, so qw is zeroed on both sides
    // before the rest are compared.
    back.qw = placement.qw = 0;
    EXPECT_EQ(back, placement);
}

// Blanks around keys, colons and commas, a tab after the closing brace and the keys in reverse
// order must all give the same texts and key.
TEST(PlacementRecord, AnotherLayoutOfTheSameJsonReadsTheSame) {
    const std::string spaced =
        R"( { "source_obj_idx" : 1, "source_cell_y":5 ,"source_cell_x":0,"scale":1.045869,"qz":0.555634,"qy":0.000000,)"
        R"("qx":0.000000,"qw":0.831427,"z":363.612793,"y":96.467247,"x":15.488367,"obj_id":"0x02000107"}	)";
    const auto a = parse_placement_line(line);
    const auto b = parse_placement_line(spaced);
    ASSERT_TRUE(b.has_value()) << b.error();
    // The two records' texts point into different strings, but they compare by content.
    EXPECT_EQ(a->text, b->text);
    EXPECT_EQ(a->key, b->key);
}

TEST(PlacementRecord, ALineThatIsNotAPlacementSaysWhy) {
    // Replaces the first occurrence of `from` in the reference line, so each case changes one
    // thing.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string changed = line;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"", "an empty line"},
        {"[1,2]", "expected '{' at column 1"},
        {"{}", "no field \"obj_id\""},
        {with(",\"scale\":1.045869", ""), "no field \"scale\""},
        {with("\"x\"", "\"w\""), "unknown field \"w\""},
        {with("\"y\":96.467247", "\"x\":96.467247"), "field \"x\" given twice"},
        {with("\"x\":15.488367", "\"x\":15.48.8367"), "'15.48.8367' is not a float for \"x\""},
        {with("\"x\":15.488367", "\"x\":1e39"), "'1e39' is not a float for \"x\""},
        {with("\"x\":15.488367", "\"x\":"), "'' is not a float for \"x\""},
        {with("\"source_cell_x\":0", "\"source_cell_x\":-1"),
         "'-1' is not a 32-bit unsigned integer for \"source_cell_x\""},
        {with("\"source_cell_y\":5", "\"source_cell_y\":05"),
         "'05' is not a 32-bit unsigned integer for \"source_cell_y\""},
        {with("\"source_obj_idx\":1", "\"source_obj_idx\":4294967296"),
         "'4294967296' is not a 32-bit unsigned integer for \"source_obj_idx\""},
        {with("0x02000107", "02000107"), "'02000107' is not a model id for \"obj_id\" (0x and 8 hexadecimal digits)"},
        {with("0x02000107", "0x102000107"),
         "'0x102000107' is not a model id for \"obj_id\" (0x and 8 hexadecimal digits)"},
        {with("\"z\":", "\"z\" "), "expected ':' at column 56"},
        {with(",\"z\"", " \"z\""), "expected ',' or '}' at column 52"},
        {line + "x", "text after the object at column 195"},
        {with("\"obj_id\"", "\"obj\\u005fid\""), "unexpected character in a string at column 6"},
        {"{\"obj_id", "unterminated string at column 9"},
        {std::string(longest_placement_line + 1, ' '), "longer than 4096 bytes"},
    };
    for (const auto& [text, why] : cases) {
        const auto record = parse_placement_line(text);
        // Each line must fail, and the message must match word for word.
        ASSERT_FALSE(record.has_value()) << text;
        EXPECT_EQ(record.error(), why) << text;
    }
}
