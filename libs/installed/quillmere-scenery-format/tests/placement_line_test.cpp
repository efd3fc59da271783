/*
 * Tests the one-line JSON writer for scenery placements and its round trip through the parser.
 * format_coordinate prints a float with six decimals rounded from its exact binary value, and
 * placement_line writes every key in one fixed order with no blanks. parse_placement_line then
 * gives each field back both as the text written and as a number. The round-trip tests walk the
 * coordinate fields through for_each_field, setting one field at a time on a default placement, so
 * every float field sees the same cases. A parsed record's texts are views into the line, so the
 * line is kept in a named string while the record is read.
 */
#include <quillmere/scenery_format/placement_line.hpp>
#include <quillmere/scenery_format/placement_record.hpp>

#include <quillmere/dat/file_ids.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace format = quillmere_scenery_format;
using format::format_coordinate;
using format::placement_line;

TEST(PlacementLine, FloatsHaveSixDecimalsFromTheExactBinaryValue) {
    struct Case {
        float value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {-0.0F, "0.000000"},
        {0.0F, "0.000000"},
        {-0.0000001F, "-0.000000"},    // negative, rounds to zero: keeps its sign
        {100.0078125F, "100.007812"},  // exact tie: even last digit
        {100.0234375F, "100.023438"},  // exact tie the other way
        {0.1F, "0.100000"},            // 0.100000001490116...
        {192.0F, "192.000000"},
        {1e-7F, "0.000000"},
        {3.4028235e38F, "340282346638528859811704183484516925440.000000"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    // The expected text goes into the failure message, so a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(format_coordinate(c.value), c.text) << c.text;
}

TEST(PlacementLine, WritesTheKeysInFixedOrderWithoutBlanks) {
    quillmere_scenery_bake::SceneryPlacement placement{
        .obj_id = 0x01000123, .x = 12.5F, .y = 100.25F, .z = 55.0F, .qw = 1.0F, .qx = 0.0F, .qy = -0.0F,
        .qz = 0.0F, .scale = 1.0F, .source_cell_x = 3, .source_cell_y = 4, .source_obj_idx = 0};
    // obj_id is a quoted string of 0x and eight upper-case hexadecimal digits, the integers are
    // bare decimals, and qy, set to -0.0F, is written as 0.000000.
    EXPECT_EQ(placement_line(placement),
              "{\"obj_id\":\"0x01000123\",\"x\":12.500000,\"y\":100.250000,\"z\":55.000000,\"qw\":1.000000,"
              "\"qx\":0.000000,\"qy\":0.000000,\"qz\":0.000000,\"scale\":1.000000,\"source_cell_x\":3,"
              "\"source_cell_y\":4,\"source_obj_idx\":0}");

    // 0xAB must be padded to eight digits, and 4000000000, above the largest signed 32-bit value,
    // must come out unsigned rather than negative.
    placement.obj_id = 0xAB;
    placement.source_obj_idx = 4000000000U;
    const auto line = placement_line(placement);
    EXPECT_NE(line.find("\"obj_id\":\"0x000000AB\""), std::string::npos);
    EXPECT_NE(line.find("\"source_obj_idx\":4000000000}"), std::string::npos);
}

// Every class of float a field can hold, written and read back: the text is
// what the writer gives, and the value read is the float nearest that text
// (exactly the value where six decimals hold it).
TEST(PlacementLine, ReadsBackWhatItWroteForEveryKindOfFloat) {
    using limits = std::numeric_limits<float>;
    // `back` is the float expected from reading `text`, which differs from `value` wherever six
    // decimals cannot hold it.
    struct Case {
        float value;
        const char* text;
        float back;
    };
    // Anything under 0.0000005 in size prints as zero, so denorm_min, the largest subnormal and
    // min all read back as 0, or as -0 from "-0.000000". Likewise 0.0000015F reads back as
    // 0.000002F, the float nearest its text.
    const std::vector<Case> cases = {
        {0.0F, "0.000000", 0.0F},
        {-0.0F, "0.000000", 0.0F},
        {limits::denorm_min(), "0.000000", 0.0F},
        {-limits::denorm_min(), "-0.000000", -0.0F},
        {std::nextafter(limits::min(), 0.0F), "0.000000", 0.0F},  // the largest subnormal
        {limits::min(), "0.000000", 0.0F},
        {12.5F, "12.500000", 12.5F},
        {-192.0F, "-192.000000", -192.0F},
        {0.1F, "0.100000", 0.1F},
        {100.0078125F, "100.007812", 100.007812F},  // a tie: to the even digit
        {100.0234375F, "100.023438", 100.023438F},
        {0.0000015F, "0.000002", 0.000002F},
        {-0.0000004F, "-0.000000", -0.0F},
        {limits::max(), "340282346638528859811704183484516925440.000000", limits::max()},
        {-limits::max(), "-340282346638528859811704183484516925440.000000", -limits::max()},
        {limits::infinity(), "inf", limits::infinity()},
        {-limits::infinity(), "-inf", -limits::infinity()},
        {limits::quiet_NaN(), "NaN", limits::quiet_NaN()},
    };
    // NaN never equals itself, so two NaNs match by isnan. Otherwise the bit patterns are
    // compared, so 0.0 and -0.0 count as different, which == would miss.
    const auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    for (const auto& c : cases) {
        // In each float field in turn, the others holding their defaults.
        format::for_each_field([&]<typename Description>(const Description&) {
            // Only coordinate fields are exercised; the integer fields keep their defaults.
            if constexpr (Description::format == format::FieldFormat::coordinate) {
                quillmere_scenery_bake::SceneryPlacement placement{};
                placement.*Description::member = c.value;
                const std::string line = format::placement_line(placement);
                const auto record = format::parse_placement_line(line);
                ASSERT_TRUE(record.has_value()) << line << ": " << record.error();
                // The text is indexed by the field's position in the line, so this checks exactly
                // what was written for that key.
                EXPECT_EQ(record->text[Description::index], c.text) << Description::name;
                EXPECT_TRUE(same(record->coordinate(Description::field), c.back)) << Description::name << " " << c.text;
                // Both readings must agree: the record's coordinate and the float stored in its
                // rebuilt placement.
                EXPECT_TRUE(same(record->placement.*Description::member, c.back)) << Description::name << " " << c.text;
                // Written again, the same line; but "-0.000000" reads as -0,
                // which is written as 0.000000.
                if (std::string_view(c.text) != "-0.000000") {
                    // Writing the parsed placement again must give the identical line, byte for
                    // byte.
                    EXPECT_EQ(format::placement_line(record->placement), line) << "written again";
                }
            }
        });
    }
}

// 0 and 0xFFFFFFFF are the ends of the 32-bit range. source_cell_y gets value / 2 and
// source_obj_idx gets value ^ 1, so the fields differ and a value put in the wrong field would
// show.
TEST(PlacementLine, ReadsBackTheIntegersWholeAtBothEnds) {
    for (const std::uint32_t value : {0U, 1U, 0x01000A2CU, 0xFFFFFFFFU}) {
        quillmere_scenery_bake::SceneryPlacement placement{};
        placement.obj_id = value;
        placement.source_cell_x = value;
        placement.source_cell_y = value / 2;
        placement.source_obj_idx = value ^ 1U;
        const std::string line = format::placement_line(placement);  // the record's texts point into it
        const auto record = format::parse_placement_line(line);
        ASSERT_TRUE(record.has_value()) << record.error();
        EXPECT_EQ(record->text[static_cast<std::size_t>(format::Field::obj_id)],
                  quillmere_dat::file_ids::file_id_text(value));
        // The key holds source_cell_x, source_cell_y, source_obj_idx and then obj_id.
        EXPECT_EQ(record->key, (format::PlacementKey{value, value / 2, value ^ 1U, value}));
        EXPECT_EQ(format::placement_of(*record).source_obj_idx, value ^ 1U);
        // The lines are compared rather than the placements, so any field that did not survive
        // shows in the text.
        EXPECT_EQ(format::placement_line(record->placement), format::placement_line(placement));
    }
}
