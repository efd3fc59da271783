/*
 * Checks the report writers on comparisons built by hand: a landblock's text and JSON lines, the
 * summary's text and JSON, the next-step suggestions and the placement limit. The differing()
 * fixture gives one landblock with each kind of placement change. It is produced by running
 * diff_landblock on two small texts, so the writers see the same structures the comparison hands
 * them. ComparisonSummary values are filled in field by field to reach each branch of the summary:
 * folders, manifests, known archives, a long scattered selection, identical bakes and math-only
 * changes. JSON output is parsed back with nlohmann::json and compared as values, so the order of
 * keys does not matter.
 */
#include <quillmere/bake_diff/diff_report.hpp>
#include <quillmere/common/float_distance.hpp>

#include <quillmere/scenery_format/placement_line.hpp>

#include "placement_fixture.hpp"

#include <quillmere/tool_support/landblock_selection.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

using namespace quillmere_bake_diff;
using quillmere_common::ulp_distance;
using quillmere_scenery_format::hex;
using quillmere_scenery_format::sha256;
using bake_diff_test::placement;

namespace {

// A9B4 of A and B: the second placement one float further east in B, the
// third only in A, a fourth only in B, and B's NaN height on the first.
LandblockComparison differing() {
    using quillmere_scenery_format::placement_line;
    // The next float above 20.25 in the direction of 100 is exactly 1 ulp away and prints as
    // 20.250002 with six decimals.
    auto nudged = placement(2, 20.25F);
    nudged.x = std::nextafter(20.25F, 100.0F);
    // A NaN height has no ulp distance, so the report names the field with no count.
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
    // Placements are matched on model, vertex and object: 1 and 2 pair up as changed, 3 is only in
    // A and 4 only in B, four entries in all.
    comparison.placements = *diff_landblock(a, b, "a", "b");
    return comparison;
}

// One JSON value per line of output; a line that is not JSON throws, which fails the test.
std::vector<nlohmann::json> json_lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace

TEST(DiffReport, TextNamesEachDifferingPlacementAndFieldWithItsDistance) {
    // The fixture puts every placement at vertex (3, 5) and y 96.467247. Changed placements list
    // only their differing fields, each under its placement, while one-sided placements give their
    // position and their one line.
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
    // A one-sided landblock gets a single line and no placements, with "line" in the singular for
    // a count of 1.
    EXPECT_EQ(landblock_text(one_side), "landblock 00FF is only in B: 1 line\n");
}

TEST(DiffReport, TheSummaryCountsLandblocksAndSaysWhatToBakeWhenOnlyHashesWereCompared) {
    ComparisonSummary folders;
    folders.compared = 225;
    folders.identical = 221;
    folders.differing = 1;
    folders.only_in_a = 1;
    folders.only_in_b = 2;
    // The order is changed, moved, only in A, only in B, as the second line of the expected text
    // shows.
    folders.placements = {1, 0, 1, 2};
    folders.differing_landblocks = {0xA9B4, 0xA9B5, 0xA9B6, 0xAAB4, 0xAAB5, 0xAAB6, 0xB0B0};
    // With no field tally the changes are not math-only, so every case here that lacks field
    // tallies ends with this trace of each side as baked, A then B.
    const std::string trace_any =
        "to see which decision differs, trace A9B4, the first landblock that differs, as each side was baked "
        "(archives and --math) and compare the traces:\n"
        "  scenery-bake --accept-damaged --trace A9B4 --out A9B4.a.trace.jsonl\n"
        "  scenery-bake --accept-damaged --trace A9B4 --out A9B4.b.trace.jsonl\n";
    // Both kinds default to folder, so placements were compared: no digest line and no
    // --landblocks suggestion.
    EXPECT_EQ(summary_text(folders),
              "225 landblocks compared: 221 identical, 1 differing, 1 only in A, 2 only in B\n"
              "placements of the differing landblocks: 1 changed, 0 moved, 1 only in A, 2 only in B\n" +
                  trace_any);

    ComparisonSummary manifests = folders;
    // A manifest on one side means only hashes were compared, so the digests are printed and the
    // differing landblocks are offered as a selection. The six landblocks from A9B4 to AAB6 are
    // written as the one range A9B4-AAB6, and B0B0 stands alone.
    manifests.b_kind = SourceKind::manifest;
    manifests.a_digest = sha256("a");
    manifests.b_digest = sha256("b");
    EXPECT_EQ(summary_text(manifests),
              "225 landblocks compared: 221 identical, 1 differing, 1 only in A, 2 only in B\n"
              "digests differ: A " + hex(sha256("a")) + ", B " + hex(sha256("b")) + "\n"
              "to compare them placement by placement, bake both sides with --landblocks A9B4-AAB6,B0B0 --out FOLDER\n" +
                  trace_any);

    // The sides' archives, when known, are in the commands that bake again.
    ComparisonSummary known = folders;
    // A folder name with a space is single-quoted for the shell, while /w/new holds only plain
    // characters and stays bare. A's folder goes into the first trace command and B's into the
    // second.
    known.worlds = {{"old world", "/w/new"}};
    EXPECT_TRUE(summary_text(known).ends_with("  scenery-bake --world 'old world' --accept-damaged --trace A9B4 --out A9B4.a.trace.jsonl\n"
                                              "  scenery-bake --world /w/new --accept-damaged --trace A9B4 --out A9B4.b.trace.jsonl\n"))
        << summary_text(known);

    // Scattered landblocks are suggested a screenful at a time: the first
    // ones, in a selection that parses, and how many more there are.
    ComparisonSummary scattered = manifests;
    scattered.differing_landblocks.clear();
    // Every other x and every other y gives 128 by 32 landblocks, 4096 in all, with no two of them
    // next to each other. Their ranges text runs far past one screenful, so only a prefix is
    // suggested.
    for (unsigned x = 0; x < 0x100; x += 2) {
        for (unsigned y = 0; y < 0x40; y += 2) scattered.differing_landblocks.push_back(static_cast<std::uint16_t>(x << 8 | y));
    }
    const std::string text = summary_text(scattered);
    const std::string start = "bake both sides with --landblocks ";
    const auto line_start = text.find(start);
    ASSERT_NE(line_start, std::string::npos) << text;
    const std::string line = text.substr(line_start, text.find('\n', line_start) - line_start);
    // The whole line, selection and tail together, stays within a screen's reach.
    EXPECT_LT(line.size(), 400U) << line;
    const std::string selection = line.substr(start.size(), line.find(' ', start.size()) - start.size());
    // The suggestion has to parse as a --landblocks value, and as a plain list.
    const auto parsed = quillmere_tool_support::parse_landblocks(selection);
    ASSERT_TRUE(parsed.has_value()) << selection;
    const auto& listed = std::get<quillmere_tool_support::LandblockList>(*parsed).landblocks;
    // std::equal over the parsed list checks that it is a prefix of the differing landblocks, in
    // order.
    EXPECT_TRUE(std::equal(listed.begin(), listed.end(), scattered.differing_landblocks.begin()));
    // The tail gives how many landblocks were selected and how many of the 4096 remain.
    EXPECT_TRUE(line.ends_with(" --out FOLDER (the first " + std::to_string(listed.size()) + " of the 4096 that differ, and " +
                               std::to_string(4096 - listed.size()) + " more: the lines above name them)"))
        << line;

    ComparisonSummary same;
    same.compared = 1;
    same.identical = 1;
    // Identical manifests with one digest: the digest is printed once and there are no next steps,
    // since no landblock differs.
    same.a_kind = same.b_kind = SourceKind::manifest;
    same.a_digest = same.b_digest = sha256("a");
    EXPECT_EQ(summary_text(same), "1 landblock compared: all identical\ndigest " + hex(sha256("a")) + " on both sides\n");
    // Every landblock agrees but the digests do not, so the summary points at a manifest's digest
    // line rather than at the bake.
    same.b_digest = sha256("b");
    EXPECT_EQ(summary_text(same), "1 landblock compared: all identical\n"
                                  "digests differ: A " + hex(sha256("a")) + ", B " + hex(sha256("b")) + "\n"
                                  "every landblock agrees, so a manifest's digest line does not match its landblocks\n");
}

TEST(DiffReport, JsonLinesCarryTheSameAsTheText) {
    const auto lines = json_lines(landblock_json(differing()));
    // One landblock line, then one line per placement: the NaN change, the nudge, the one only in
    // A and the one only in B.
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
    // Field values are the six-decimal strings of the text, while ulps is a number.
    EXPECT_EQ(nudged["fields"], nlohmann::json::parse(R"([{"field":"x","a":"20.250000","b":"20.250002","ulps":1}])"));
    // a_text holds the A side's line as it was, itself JSON, so x reads back as 20.25.
    EXPECT_EQ(nlohmann::json::parse(nudged["a_text"].get<std::string>())["x"], 20.25);
    EXPECT_EQ(lines[1]["fields"][0]["ulps"], nullptr) << "NaN has no distance";
    EXPECT_EQ(lines[3]["change"], "only_in_a");
    // The missing side's line number and text are written as null rather than left out.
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
    // a_kind defaults to folder, and a side without a digest writes null.
    EXPECT_EQ(json_lines(summary_json(summary)).at(0),
              nlohmann::json::parse(R"({"type":"summary","same":false,"a_kind":"folder","b_kind":"manifest",
                  "compared":2,"identical":1,"differing":1,"only_in_a":0,"only_in_b":0,
                  "placements":{"changed":2,"moved":0,"only_in_a":1,"only_in_b":1},"placements_not_shown":0,
                  "fields":[],"a_digest":null,
                  "b_digest":")" + hex(sha256("b")) + "\"}"));
    EXPECT_EQ(json_string(std::string("a\"b\\c\n\x01", 7)), "\"a\\\"b\\\\c\\u000a\\u0001\"");
}

namespace {

// A summary of folders whose changed placements differ only where the math
// functions reach, or also in a position.
ComparisonSummary with_changes(std::initializer_list<LandblockComparison> landblocks) {
    // Every landblock given counts as compared and differing, and each of its placements counts as
    // changed, with its fields added to the tally.
    ComparisonSummary summary;
    for (const auto& landblock : landblocks) {
        ++summary.compared;
        ++summary.differing;
        summary.differing_landblocks.push_back(landblock.landblock);
        for (const auto& placement : landblock.placements->placements) {
            summary.fields.add(placement);
            ++summary.placements.changed;
        }
    }
    return summary;
}

// A landblock whose first placement differs in the given floats of B.
LandblockComparison changed(std::uint16_t id, std::initializer_list<std::pair<Field, float>> b_values) {
    using quillmere_scenery_format::placement_line;
    // B starts as a copy of A, so only the listed fields differ.
    const auto a = placement(1, 10.0F);
    auto b = a;
    for (const auto& [field, value] : b_values) {
        switch (field) {
            case Field::qw: b.qw = value; break;
            case Field::qz: b.qz = value; break;
            case Field::x: b.x = value; break;
            case Field::z: b.z = value; break;
            // Only qw, qz, x and z are set in this fixture; any other field fails the test rather
            // than being passed over.
            default: ADD_FAILURE() << "not in this fixture"; break;
        }
    }
    LandblockComparison comparison;
    comparison.landblock = id;
    comparison.status = LandblockStatus::differing;
    comparison.a_lines = comparison.b_lines = 1;
    // One line on each side with the same model and object, so diff_landblock reports a single
    // changed placement.
    comparison.placements = *diff_landblock(placement_line(a) + "\n", placement_line(b) + "\n", "a", "b");
    return comparison;
}

}  // namespace

TEST(DiffReport, TheSummaryNamesTheFieldsThatDifferWithTheirSmallestAndLargestDistance) {
    // The fixture's qw is 0.831427 and its qz 0.555634; the lines hold six
    // decimals, so B's values are ones six decimals write exactly.
    const auto summary = with_changes({
        changed(0xA9B9, {{Field::qz, 0.555635F}}),
        changed(0xADB4, {{Field::qz, 0.555650F}, {Field::qw, 0.831429F}}),
        changed(0xAFB0, {{Field::qz, 0.555637F}}),
    });
    // The distances are computed with ulp_distance rather than written out, so the expected text
    // follows the float format.
    const auto ulps = [](float a, float b) { return *ulp_distance(a, b); };
    const std::uint64_t least = ulps(0.555634F, 0.555635F);
    const std::uint64_t most = ulps(0.555634F, 0.555650F);
    const std::uint64_t qw = ulps(0.831427F, 0.831429F);
    // The last change, 0.555637, lies strictly between the first and the second, so the tally has
    // to keep the smallest and largest distances rather than the first and last seen.
    ASSERT_LT(least, ulps(0.555634F, 0.555637F));
    ASSERT_LT(ulps(0.555634F, 0.555637F), most);
    // FieldTally in order: placements, without_distance, least_ulps, most_ulps, as the JSON below
    // names them.
    EXPECT_EQ(summary.fields[Field::qz], (FieldTally{3, 0, least, most}));
    EXPECT_EQ(summary.fields[Field::qw], (FieldTally{1, 0, qw, qw}));
    EXPECT_EQ(summary.fields[Field::x].placements, 0U);
    // qw prints before qz, following the Field order. With only qw and qz changed, the trace is
    // offered in both math modes for A9B9, the first differing landblock.
    EXPECT_EQ(summary_text(summary),
              "3 landblocks compared: 0 identical, 3 differing, 0 only in A, 0 only in B\n"
              "placements of the differing landblocks: 3 changed, 0 moved, 0 only in A, 0 only in B\n"
              "fields that differ in the changed placements:\n"
              "  qw: 1 placement, " + std::to_string(qw) + " ulps\n"
              "  qz: 3 placements, " + std::to_string(least) + " to " + std::to_string(most) + " ulps\n"
              "only the fields the math functions compute differ: trace A9B9, the first landblock that differs, "
              "in both math modes (or on both machines) and compare the traces:\n"
              "  scenery-bake --accept-damaged --trace A9B9 --math platform --out A9B9.platform.trace.jsonl\n"
              "  scenery-bake --accept-damaged --trace A9B9 --math portable --out A9B9.portable.trace.jsonl\n");
    EXPECT_EQ(json_lines(summary_json(summary)).at(0)["fields"],
              (nlohmann::json{{{"field", "qw"}, {"placements", 1}, {"least_ulps", qw}, {"most_ulps", qw},
                               {"without_distance", 0}},
                              {{"field", "qz"}, {"placements", 3}, {"least_ulps", least}, {"most_ulps", most},
                               {"without_distance", 0}}}));

    // A position and a NaN height: not the math functions' doing.
    const auto moved =
        with_changes({changed(0xA9B4, {{Field::x, std::nextafter(10.0F, 11.0F)}, {Field::z, std::nanf("")}})});
    // An x one ulp off and a NaN z: x is not one of the math fields, so the general trace is
    // suggested, and z gets a NaN count with no ulp range.
    const std::string text = summary_text(moved);
    EXPECT_NE(text.find("fields that differ in the changed placements:\n"
                        "  x: 1 placement, 1 ulp\n"
                        "  z: 1 placement, 1 with a NaN\n"
                        "to see which decision differs, trace A9B4,"),
              std::string::npos)
        << text;
}

TEST(DiffReport, ALimitShowsTheFirstPlacementsAndCountsTheRest) {
    const auto comparison = differing();  // four placements
    // Limits below, at and above the four placements: 0 hides them all and 9 shows all four.
    for (const std::size_t most : {0U, 1U, 3U, 4U, 9U}) {
        PlacementLimit limit(most);
        const std::string text = landblock_text(comparison, limit);
        const auto shown = std::min<std::size_t>(most, 4);
        EXPECT_EQ(limit.not_shown(), 4 - shown) << most;
        std::size_t placements = 0;
        for (std::size_t at = text.find("\n  "); at != std::string::npos; at = text.find("\n  ", at + 1)) {
            // Placement lines start with two spaces and field lines with four, so a third space
            // marks a field line that is not counted.
            if (text.compare(at + 3, 1, " ") != 0) ++placements;  // not a field's line
        }
        EXPECT_EQ(placements, shown) << text;
        EXPECT_TRUE(text.starts_with("landblock A9B4 differs: 3 lines in A, 3 in B\n")) << "landblocks are always shown";

        // A new limit is used for the JSON because the first one has already counted the
        // placements the text left out.
        PlacementLimit json_limit(most);
        EXPECT_EQ(json_lines(landblock_json(comparison, json_limit)).size(), 1 + shown) << most;
    }
    ComparisonSummary summary;
    summary.compared = summary.identical = 1;
    // The count of hidden placements comes first in the text and appears as placements_not_shown
    // in the JSON.
    EXPECT_EQ(summary_text(summary, 3), "3 differing placements not shown (--limit)\n1 landblock compared: all identical\n");
    EXPECT_EQ(json_lines(summary_json(summary, 3)).at(0)["placements_not_shown"], 3);
}
