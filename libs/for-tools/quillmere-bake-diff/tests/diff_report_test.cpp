#include <quillmere/bake_diff/diff_report.hpp>

#include <quillmere/scenery_format/placement_line.hpp>

#include "placement_fixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

using namespace quillmere_bake_diff;
using quillmere_scenery_format::hex;
using quillmere_scenery_format::sha256;
using bake_diff_test::placement;

namespace {

// A9B4 of A and B: the second placement one float further east in B, the
// third only in A, a fourth only in B, and B's NaN height on the first.
LandblockComparison differing() {
    using quillmere_scenery_format::placement_line;
    auto nudged = placement(2, 20.25F);
    nudged.x = std::nextafter(20.25F, 100.0F);
    auto nan = placement(1, 10.0F);
    nan.z = std::nanf("");
    const std::string a = placement_line(placement(1, 10.0F)) + "\n" + placement_line(placement(2, 20.25F)) + "\n" +
                          placement_line(placement(3, 30.0F)) + "\n";
    const std::string b = placement_line(nan) + "\n" + placement_line(nudged) + "\n" +
                          placement_line(placement(4, 40.0F)) + "\n";
    LandblockComparison comparison;
    comparison.landblock = 0xA9B4;
    comparison.status = LandblockStatus::differing;
    comparison.a_lines = 3;
    comparison.b_lines = 3;
    comparison.placements = *diff_landblock(a, b, "a", "b");
    return comparison;
}

std::vector<nlohmann::json> json_lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace

TEST(DiffReport, TextNamesEachDifferingPlacementAndFieldWithItsDistance) {
    EXPECT_EQ(landblock_text(differing()),
              "landblock A9B4 differs: 3 lines in A, 3 in B\n"
              "  changed: model 0x02000107, vertex (3, 5), object 1 (A line 1, B line 1)\n"
              "    z: A 363.612793, B NaN (no distance: NaN)\n"
              "  changed: model 0x02000107, vertex (3, 5), object 2 (A line 2, B line 2)\n"
              "    x: A 20.250000, B 20.250002 (1 ulp)\n"
              "  only in A: model 0x02000107, vertex (3, 5), object 3 at x 30.000000, y 96.467247 (A line 3)\n"
              "  only in B: model 0x02000107, vertex (3, 5), object 4 at x 40.000000, y 96.467247 (B line 3)\n");

    LandblockComparison one_side;
    one_side.landblock = 0x00FF;
    one_side.status = LandblockStatus::only_in_b;
    one_side.b_lines = 1;
    EXPECT_EQ(landblock_text(one_side), "landblock 00FF is only in B: 1 line\n");
}

TEST(DiffReport, TheSummaryCountsLandblocksAndSaysWhatToBakeWhenOnlyHashesWereCompared) {
    ComparisonSummary folders;
    folders.compared = 225;
    folders.identical = 221;
    folders.differing = 1;
    folders.only_in_a = 1;
    folders.only_in_b = 2;
    folders.placements = {1, 0, 1, 2};
    folders.not_identical = {0x0001, 0xA9B4, 0xA9B5, 0xFFFF};
    EXPECT_EQ(summary_text(folders),
              "225 landblocks compared: 221 identical, 1 differing, 1 only in A, 2 only in B\n"
              "placements of the differing landblocks: 1 changed, 0 moved, 1 only in A, 2 only in B\n");

    ComparisonSummary manifests = folders;
    manifests.b_kind = SourceKind::manifest;
    manifests.a_digest = sha256("a");
    manifests.b_digest = sha256("b");
    EXPECT_EQ(summary_text(manifests),
              "225 landblocks compared: 221 identical, 1 differing, 1 only in A, 2 only in B\n"
              "digests differ: A " + hex(sha256("a")) + ", B " + hex(sha256("b")) + "\n"
              "to compare them placement by placement, bake both sides with --landblocks 0001,A9B4,A9B5,FFFF --out FOLDER\n");

    ComparisonSummary same;
    same.compared = 1;
    same.identical = 1;
    same.a_kind = same.b_kind = SourceKind::manifest;
    same.a_digest = same.b_digest = sha256("a");
    EXPECT_EQ(summary_text(same), "1 landblock compared: all identical\ndigest " + hex(sha256("a")) + " on both sides\n");
    same.b_digest = sha256("b");
    EXPECT_EQ(summary_text(same), "1 landblock compared: all identical\n"
                                  "digests differ: A " + hex(sha256("a")) + ", B " + hex(sha256("b")) + "\n"
                                  "every landblock agrees, so a manifest's digest line does not match its landblocks\n");
}

TEST(DiffReport, JsonLinesCarryTheSameAsTheText) {
    const auto lines = json_lines(landblock_json(differing()));
    ASSERT_EQ(lines.size(), 5U);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"type":"landblock","landblock":"A9B4","status":"differing",
        "a_lines":3,"b_lines":3,"a_ends_with_line_feed":true,"b_ends_with_line_feed":true})"));
    const auto& nudged = lines[2];
    EXPECT_EQ(nudged["type"], "placement");
    EXPECT_EQ(nudged["landblock"], "A9B4");
    EXPECT_EQ(nudged["change"], "changed");
    EXPECT_EQ(nudged["moved"], false);
    EXPECT_EQ(nudged["a_line"], 2);
    EXPECT_EQ(nudged["b_line"], 2);
    EXPECT_EQ(nudged["obj_id"], "0x02000107");
    EXPECT_EQ(nudged["source_cell_x"], 3);
    EXPECT_EQ(nudged["source_cell_y"], 5);
    EXPECT_EQ(nudged["source_obj_idx"], 2);
    EXPECT_EQ(nudged["fields"], nlohmann::json::parse(R"([{"field":"x","a":"20.250000","b":"20.250002","ulps":1}])"));
    EXPECT_EQ(nlohmann::json::parse(nudged["a_text"].get<std::string>())["x"], 20.25);
    EXPECT_EQ(lines[1]["fields"][0]["ulps"], nullptr) << "NaN has no distance";
    EXPECT_EQ(lines[3]["change"], "only_in_a");
    EXPECT_EQ(lines[3]["b_line"], nullptr);
    EXPECT_EQ(lines[3]["b_text"], nullptr);
    EXPECT_EQ(lines[4]["change"], "only_in_b");
    EXPECT_EQ(lines[4]["a_line"], nullptr);

    ComparisonSummary summary;
    summary.compared = 2;
    summary.identical = 1;
    summary.differing = 1;
    summary.placements = {2, 0, 1, 1};
    summary.b_kind = SourceKind::manifest;
    summary.b_digest = sha256("b");
    EXPECT_EQ(json_lines(summary_json(summary)).at(0),
              nlohmann::json::parse(R"({"type":"summary","same":false,"a_kind":"folder","b_kind":"manifest",
                  "compared":2,"identical":1,"differing":1,"only_in_a":0,"only_in_b":0,
                  "placements":{"changed":2,"moved":0,"only_in_a":1,"only_in_b":1},"a_digest":null,
                  "b_digest":")" + hex(sha256("b")) + "\"}"));
    EXPECT_EQ(json_string(std::string("a\"b\\c\n\x01", 7)), "\"a\\\"b\\\\c\\u000a\\u0001\"");
}
