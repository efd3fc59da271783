/*
 * Tests diff_landblock, which compares two scenery files placement by placement and reports each
 * placement that differs between them. The helpers build files from placement lines made by the
 * shared fixture and run the diff under two fixed file names. They reduce each result to strings
 * of the form "change a_line b_line object", so most cases compare a single vector. The cases
 * cover field changes with their texts and float distance, matching by source and model, repeated
 * keys, a missing last line feed, and lines that fail to parse.
 */
#include <quillmere/bake_diff/landblock_diff.hpp>

#include <quillmere/scenery_format/placement_line.hpp>

#include "placement_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using namespace quillmere_bake_diff;
using bake_diff_test::placement;

namespace {

std::string line(const quillmere_scenery_bake::SceneryPlacement& p) { return quillmere_scenery_format::placement_line(p); }

std::string file(std::initializer_list<std::string> lines) {
    std::string content;
    // A line feed follows every line, so file({}) is the empty string.
    for (const auto& l : lines) content += l + "\n";
    return content;
}

// Records a non-fatal failure with the error's message and returns an empty diff, so the caller's
// own checks still run and report.
LandblockDiff diff(const std::string& a, const std::string& b) {
    auto result = diff_landblock(a, b, "a/0xA9B4.scenery.jsonl", "b/0xA9B4.scenery.jsonl");
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message());
    return result ? std::move(*result) : LandblockDiff{};
}

// Each difference as "change a_line b_line object".
std::vector<std::string> outline(const LandblockDiff& d) {
    std::vector<std::string> out;
    for (const auto& p : d.placements) {
        // The "+moved" suffix is added only to a changed placement; a placement that only moved is
        // already named "moved" by change_name.
        out.push_back(std::string(change_name(p.change)) + (p.moved && p.change == PlacementChange::changed ? "+moved" : "") +
                      " " + std::to_string(p.a_line) + " " + std::to_string(p.b_line) + " " +
                      std::to_string(p.key.source_obj_idx));
    }
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Replaces only the first occurrence, so every `from` a case uses must occur in the text.
    text.replace(text.find(from), from.size(), to);
    return text;
}

}  // namespace

// Each case edits only p2 in B, so the expected result is always the single difference "changed 2
// 2 2" with the key unchanged.
TEST(LandblockDiff, AChangedFieldShowsBothTextsAndHowManyFloatsApart) {
    const std::string p1 = line(placement(1, 10.5F));
    const std::string p2 = line(placement(2, 20.25F));
    const float z = 363.612793F;
    const std::string z_text = quillmere_scenery_format::format_coordinate(z);
    struct Case {
        std::string b_line;  // p2 as B writes it
        std::vector<FieldDifference> fields;
    };
    auto one_ulp = placement(2, 20.25F);
    // nextafter towards 1000 gives the next float above z, exactly one float apart, so the
    // distance is 1.
    one_ulp.z = std::nextafter(z, 1000.0F);
    // The texts decide whether a line changed, and the distance says how far apart the values are.
    // 0 against -0, and 20.25 against 20.250000, differ only in text, so their distance is 0. NaN
    // and obj_id get no distance. Spacing around `"y"` changes the line but no field.
    const Case cases[] = {
        {line(one_ulp), {{Field::z, z_text, quillmere_scenery_format::format_coordinate(one_ulp.z), 1}}},
        {replaced(p2, "\"qx\":0.000000", "\"qx\":-0.000000"), {{Field::qx, "0.000000", "-0.000000", 0}}},
        {replaced(p2, "\"scale\":1.045869", "\"scale\":NaN"), {{Field::scale, "1.045869", "NaN", std::nullopt}}},
        {replaced(p2, "\"x\":20.250000", "\"x\":20.25"), {{Field::x, "20.250000", "20.25", 0}}},
        {replaced(p2, "0x02000107", "0x2000107"), {{Field::obj_id, "0x02000107", "0x2000107", std::nullopt}}},
        {replaced(p2, "\"y\":96.467247,", "\"y\" : 96.467247 ,"), {}},
    };
    for (const auto& c : cases) {
        const LandblockDiff d = diff(file({p1, p2}), file({p1, c.b_line}));
        ASSERT_EQ(outline(d), std::vector<std::string>{"changed 2 2 2"}) << c.b_line;
        EXPECT_EQ(d.placements[0].fields, c.fields) << c.b_line;
        EXPECT_EQ(d.placements[0].a_text, p2);
        EXPECT_EQ(d.placements[0].b_text, c.b_line);
        // Cell (3, 5) comes from the fixture, object 2 and model 0x02000107 from p2.
        EXPECT_EQ(d.placements[0].key, (PlacementKey{3, 5, 2, 0x02000107}));
    }
    // Identical files report no placement at all.
    EXPECT_EQ(diff(file({p1, p2}), file({p1, p2})).placements.size(), 0U);
}

TEST(LandblockDiff, PlacementsAreMatchedByTheirSourceAndModelAndListedInAsOrder) {
    std::vector<std::string> p;
    // p[i] has object index i and x 10 + i, so every line differs from the others.
    for (std::uint32_t i = 0; i < 6; ++i) p.push_back(line(placement(i, 10.0F + static_cast<float>(i))));
    const std::string other_model = line(placement(3, 13.0F, 0x01000A2C));
    struct Case {
        std::string a;
        std::string b;
        std::vector<std::string> outline;
    };
    // Line numbers start at 1, and 0 means the placement is absent on that side.
    const Case cases[] = {
        // One removed, one added at the start and one in the middle: a
        // placement only in B comes after the A line of the one before it.
        {file({p[1], p[2], p[3], p[4]}), file({p[0], p[1], p[3], p[5], p[4]}),
         {"only in B 0 1 0", "only in A 2 0 2", "only in B 0 4 5"}},
        // The same source with another model is another placement.
        {file({p[1], p[3]}), file({p[1], other_model}), {"only in A 2 0 3", "only in B 0 2 3"}},
        // One placement taken out of order: only it has moved.
        {file({p[1], p[2], p[3], p[4]}), file({p[1], p[3], p[4], p[2]}), {"moved 2 4 2"}},
        {file({p[1], p[2], p[3]}), file({p[1], p[3], replaced(p[2], "\"x\":12.000000", "\"x\":12.5")}),
         {"changed+moved 2 3 2"}},
        {file({}), file({p[1]}), {"only in B 0 1 1"}},
        {file({p[1], p[2]}), file({}), {"only in A 1 0 1", "only in A 2 0 2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(outline(diff(c.a, c.b)), c.outline) << c.a << "--\n" << c.b;
}

TEST(LandblockDiff, RepeatedKeysAreMatchedInTurn) {
    // Three placements with one key (a scene may list an object twice over
    // one model), told apart only by where they stand.
    const std::string first = line(placement(7, 1.0F));
    const std::string second = line(placement(7, 2.0F));
    const std::string third = line(placement(7, 3.0F));
    const std::string third_moved = line(placement(7, 3.5F));
    // The three are paired first with first, second with second and third with third, so only the
    // third differs.
    EXPECT_EQ(outline(diff(file({first, second, third}), file({first, second, third_moved}))),
              std::vector<std::string>{"changed 3 3 7"});
    EXPECT_EQ(outline(diff(file({first, second, third}), file({first, second}))),
              std::vector<std::string>{"only in A 3 0 7"});
    // The second of three went missing: matched in turn, the second and
    // third of A meet the second (the third) of B.
    const LandblockDiff d = diff(file({first, second, third}), file({first, third}));
    EXPECT_EQ(outline(d), (std::vector<std::string>{"changed 2 2 7", "only in A 3 0 7"}));
    // A's second line (x 2.0) is compared with B's second line, which is A's third (x 3.0), so x
    // is the field that differs.
    EXPECT_EQ(d.placements[0].fields[0].field, Field::x);
}

TEST(LandblockDiff, AMissingLastLineFeedIsADifferenceToo) {
    const std::string p1 = line(placement(1, 10.5F));
    // A ends with a line feed and B does not; no placement differs, and both files still count one
    // line.
    const LandblockDiff d = diff(file({p1}), p1);
    EXPECT_TRUE(d.placements.empty());
    EXPECT_TRUE(d.a_ends_with_line_feed);
    EXPECT_FALSE(d.b_ends_with_line_feed);
    EXPECT_EQ(d.a_lines, 1U);
    EXPECT_EQ(d.b_lines, 1U);
}

TEST(LandblockDiff, ALineThatIsNotAPlacementNamesItsFileAndLine) {
    const std::string p1 = line(placement(1, 10.5F));
    const std::pair<std::string, std::string> cases[] = {
        {file({p1, "{\"obj_id\":1}"}), "b/0xA9B4.scenery.jsonl line 2: expected '\"' at column 11"},
        {file({p1, ""}), "b/0xA9B4.scenery.jsonl line 2: an empty line"},
        {p1 + "\n\n" + p1 + "\n", "b/0xA9B4.scenery.jsonl line 2: an empty line"},
        {file({replaced(p1, "\"z\"", "\"Z\"")}), "b/0xA9B4.scenery.jsonl line 1: unknown field \"Z\""},
    };
    for (const auto& [b, why] : cases) {
        const auto result = diff_landblock(file({p1}), b, "a/0xA9B4.scenery.jsonl", "b/0xA9B4.scenery.jsonl");
        ASSERT_FALSE(result.has_value()) << b;
        EXPECT_EQ(result.error().message(), why);
    }
    // A is checked as well: its error names A's file, even though B is empty.
    const auto in_a = diff_landblock("x\n", "", "a/0xA9B4.scenery.jsonl", "b/0xA9B4.scenery.jsonl");
    ASSERT_FALSE(in_a.has_value());
    EXPECT_EQ(in_a.error().message(), "a/0xA9B4.scenery.jsonl line 1: expected '{' at column 1");
}
