// Runs the real scenery-diff as a child process on bakes of the demo world
// that scenery-bake writes, and on copies of them edited by hand.

#include <quillmere/scenery_format/placement_record.hpp>
#include <quillmere/scenery_map/render_png.hpp>
#include <quillmere/test_support/svg_elements.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/scenery_format/placement_line.hpp>
#include <quillmere/world/landblock_ranges.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using test_world::Outcome;
using test_world::quote;

namespace {

// Runs the built scenery-diff with `arguments` appended as they are, so callers quote paths
// themselves and may add shell redirections such as >/dev/full.
Outcome diff(const std::string& arguments) {
    return test_world::run_command(quote(SCENERY_DIFF_EXE) + " " + arguments);
}

// The whole demo world baked into `folder` (and its manifest beside it), in
// the given math mode.
void bake(const fs::path& folder, const std::string& math = "platform") {
    // The manifest is written to the folder's path with ".manifest" appended, which the tests read
    // back as folder.string() + ".manifest".
    const Outcome baked = test_world::run_command(
        quote(SCENERY_BAKE_EXE) + " --portal " + quote(test_world::demo().portal.string()) + " --cell " +
        quote(test_world::demo().cell.string()) + " --accept-damaged --math " + math + " --replace --out " +
        quote(folder.string()) + " --manifest " + quote(folder.string() + ".manifest"));
    ASSERT_EQ(baked.status, 0) << baked.stderr_text;
}

// The whole demo world baked into one file, in the given math mode.
void bake_file(const fs::path& file, const std::string& math) {
    const Outcome baked = test_world::run_command(
        quote(SCENERY_BAKE_EXE) + " --portal " + quote(test_world::demo().portal.string()) + " --cell " +
        quote(test_world::demo().cell.string()) + " --accept-damaged --math " + math + " --out " + quote(file.string()));
    ASSERT_EQ(baked.status, 0) << baked.stderr_text;
}

// The portable bake of the whole demo world (and its manifest), made once.
const fs::path& portable_demo() {
    // This is a function-local static, so the bake runs once per test process on first use and
    // later calls return the same folder. Tests must therefore edit only copies of it.
    static const fs::path folder = [] {
        const fs::path path = test_world::scratch() / "diff" / "portable-once";
        bake(path, "portable");
        return path;
    }();
    return folder;
}

// The platform bake of the whole demo world, made once.
const fs::path& baked_demo() {
    // Uses the same once-only pattern; tests compare against this folder or copy it, and never
    // write into it.
    static const fs::path folder = [] {
        const fs::path path = test_world::scratch() / "diff" / "demo";
        bake(path);
        return path;
    }();
    return folder;
}

fs::path copy_of_demo(const std::string& name) {
    const fs::path copy = test_world::scratch() / "diff" / name;
    // Any copy left by an earlier run is removed first, so each copy starts as the untouched bake.
    fs::remove_all(copy);
    fs::copy(baked_demo(), copy);
    return copy;
}

std::vector<std::string> lines_of(const std::string& text) {
    // Splits on '\n' with getline, so a file ending in a newline gives no empty last entry and the
    // size is the file's line count.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void write_lines(const fs::path& path, const std::vector<std::string>& lines) {
    // The file is opened binary and truncating, so every line ends in exactly '\n' and nothing of
    // the old file remains.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << '\n';
}

std::string field(const std::string& line, quillmere_scenery_format::Field which) {
    const auto record = quillmere_scenery_format::parse_placement_line(line);
    EXPECT_TRUE(record.has_value());
    // A line that does not parse fails the test and yields an empty string.
    return record ? std::string(record->text[static_cast<std::size_t>(which)]) : std::string();
}

// A copy of the demo bake with four edits: in A9B4, line 2's height one
// float higher and line 4 removed; A9B5's file deleted; a file for FFFF
// added. What the diff should say about them, as text.
struct EditedCopy {
    fs::path folder;
    std::string expected_text;
    std::string old_z;
    std::string new_z;
};

EditedCopy edited_copy(const std::string& name) {
    EditedCopy edit;
    edit.folder = copy_of_demo(name);
    using quillmere_scenery_format::Field;
    const fs::path a9b4 = edit.folder / "0xA9B4.scenery.jsonl";
    auto lines = lines_of(test_world::slurp(a9b4));
    const std::size_t a9b4_lines = lines.size();
    const std::string changed = lines[1];
    const std::string removed = lines[3];
    edit.old_z = field(changed, Field::z);
    // This is the next float above the old height, formatted as the bake formats coordinates. If
    // six decimals could not show the step, the edit would vanish, which is what the check guards.
    edit.new_z = quillmere_scenery_format::format_coordinate(std::nextafter(std::stof(edit.old_z), INFINITY));
    EXPECT_NE(edit.old_z, edit.new_z) << "six decimals show one float's step at this height";
    lines[1].replace(lines[1].find("\"z\":" + edit.old_z), 4 + edit.old_z.size(), "\"z\":" + edit.new_z);
    lines.erase(lines.begin() + 3);
    write_lines(a9b4, lines);
    // Counted before the file is deleted, for the "only in A" line of the expected report.
    const std::size_t a9b5_lines = lines_of(test_world::slurp(edit.folder / "0xA9B5.scenery.jsonl")).size();
    fs::remove(edit.folder / "0xA9B5.scenery.jsonl");
    write_lines(edit.folder / "0xFFFF.scenery.jsonl", {changed});

    // This is how the text report names a placement: its model, the vertex it came from and its
    // object index there.
    const auto identity = [&](const std::string& line) {
        return "model " + field(line, Field::obj_id) + ", vertex (" + field(line, Field::source_cell_x) + ", " +
               field(line, Field::source_cell_y) + "), object " + field(line, Field::source_obj_idx);
    };
    // The counts follow from the edits. The 225 landblocks are the demo's 224 plus FFFF, and 222
    // identical is 224 less A9B4 and A9B5. A9B4 has one line fewer in B.
    edit.expected_text =
        "landblock A9B4 differs: " + std::to_string(a9b4_lines) + " lines in A, " + std::to_string(a9b4_lines - 1) +
        " in B\n"
        "  changed: " + identity(changed) + " (A line 2, B line 2)\n"
        "    z: A " + edit.old_z + ", B " + edit.new_z + " (1 ulp)\n"
        "  only in A: " + identity(removed) + " at x " + field(removed, Field::x) + ", y " + field(removed, Field::y) +
        " (A line 4)\n"
        "landblock A9B5 is only in A: " + std::to_string(a9b5_lines) + " lines\n"
        "landblock FFFF is only in B: 1 line\n"
        "225 landblocks compared: 222 identical, 1 differing, 1 only in A, 1 only in B\n"
        "placements of the differing landblocks: 1 changed, 0 moved, 1 only in A, 0 only in B\n"
        "fields that differ in the changed placements:\n"
        "  z: 1 placement, 1 ulp\n"
        "to see which decision differs, trace A9B4, the first landblock that differs, as each side was baked "
        "(archives and --math) and compare the traces:\n"
        "  scenery-bake --accept-damaged --trace A9B4 --out A9B4.a.trace.jsonl\n"
        "  scenery-bake --accept-damaged --trace A9B4 --out A9B4.b.trace.jsonl\n";
    return edit;
}

std::vector<nlohmann::json> json_lines(const std::string& text) {
    std::vector<nlohmann::json> out;
    // Each line of the report must be one JSON value; a line that is not makes parse throw and
    // fails the test.
    for (const auto& line : lines_of(text)) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Printed after the error message for argument errors only.
const std::string usage_hint = "Run 'scenery-diff --help' for the options.\n";

}  // namespace

TEST(SceneryDiff, ReportsExactlyTheEditsMadeToACopyOfABake) {
    QM_NEEDS_POSIX_SHELL();
    const EditedCopy edit = edited_copy("edited");
    const std::string a = quote(baked_demo().string());
    const std::string b = quote(edit.folder.string());

    // The whole text report must match in order, with nothing on standard error.
    const Outcome text = diff(a + " " + b);
    EXPECT_EQ(text.status, 1) << text.stderr_text;
    EXPECT_EQ(text.stdout_text, edit.expected_text);
    EXPECT_EQ(text.stderr_text, "");

    const Outcome json = diff(a + " " + b + " --json");
    EXPECT_EQ(json.status, 1);
    const auto lines = json_lines(json.stdout_text);
    // The six lines are A9B4, its changed placement, its placement only in A, A9B5, FFFF and the
    // summary. Placement lines follow their landblock's line.
    ASSERT_EQ(lines.size(), 6U) << json.stdout_text;
    EXPECT_EQ(lines[0]["type"], "landblock");
    EXPECT_EQ(lines[0]["landblock"], "A9B4");
    EXPECT_EQ(lines[0]["status"], "differing");
    EXPECT_EQ(lines[1]["change"], "changed");
    EXPECT_EQ(lines[1]["a_line"], 2);
    EXPECT_EQ(lines[1]["b_line"], 2);
    EXPECT_EQ(lines[1]["fields"], nlohmann::json::parse(R"([{"field":"z","a":")" + edit.old_z + R"(","b":")" +
                                                         edit.new_z + R"(","ulps":1}])"));
    EXPECT_EQ(lines[2]["change"], "only_in_a");
    EXPECT_EQ(lines[2]["a_line"], 4);
    EXPECT_EQ(lines[3]["landblock"], "A9B5");
    EXPECT_EQ(lines[3]["status"], "only_in_a");
    EXPECT_EQ(lines[4]["landblock"], "FFFF");
    EXPECT_EQ(lines[4]["status"], "only_in_b");
    EXPECT_EQ(lines[5]["type"], "summary");
    EXPECT_EQ(lines[5]["same"], false);
    EXPECT_EQ(lines[5]["identical"], 222);

    // B against A says the same the other way round.
    const Outcome reversed = diff(b + " " + a);
    EXPECT_EQ(reversed.status, 1);
    EXPECT_NE(reversed.stdout_text.find("    z: A " + edit.new_z + ", B " + edit.old_z + " (1 ulp)\n"),
              std::string::npos)
        << reversed.stdout_text;
    EXPECT_NE(reversed.stdout_text.find("landblock A9B5 is only in B: "), std::string::npos);

    // Two identical folders.
    const Outcome same = diff(a + " " + quote(copy_of_demo("same").string()));
    EXPECT_EQ(same.status, 0) << same.stderr_text;
    EXPECT_EQ(same.stdout_text, "224 landblocks compared: all identical\n");
    // The same folder on both sides also counts as the same.
    const Outcome same_json = diff(a + " " + a + " --json");
    EXPECT_EQ(same_json.status, 0);
    EXPECT_EQ(json_lines(same_json.stdout_text).at(0)["same"], true);
}

TEST(SceneryDiff, ManifestsNameExactlyTheLandblocksThatDiffer) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path portable = test_world::scratch() / "diff" / "portable";
    // A fresh portable bake in its own folder, separate from the one portable_demo makes.
    bake(portable, "portable");
    const fs::path platform = baked_demo();

    // The landblocks whose files differ between the two math modes.
    std::vector<std::string> differing;
    for (const auto& entry : fs::directory_iterator(platform)) {
        const std::string name = entry.path().filename().string();
        // Each landblock file is compared byte for byte. substr(2, 4) takes the four hex digits
        // after "0x" in names such as 0xA9B4.scenery.jsonl.
        if (test_world::slurp(entry.path()) != test_world::slurp(portable / name)) differing.push_back(name.substr(2, 4));
    }
    // Sorted, so the expected lines follow the order the report is required to use.
    std::sort(differing.begin(), differing.end());
    ASSERT_FALSE(differing.empty());

    std::string expected_lines;
    std::vector<std::uint16_t> ids;
    for (const auto& landblock : differing) {
        const auto count = lines_of(test_world::slurp(platform / ("0x" + landblock + ".scenery.jsonl"))).size();
        // The math modes change values, not how many placements a landblock has, so both sides
        // have the same line count.
        expected_lines += "landblock " + landblock + " differs: " + std::to_string(count) + " lines in A, " +
                          std::to_string(count) + " in B\n";
        // Parsed as hexadecimal for landblock_ranges_text, which gives the --landblocks text the
        // report suggests.
        ids.push_back(static_cast<std::uint16_t>(std::stoul(landblock, nullptr, 16)));
    }
    const std::string listed = quillmere_world::landblock_ranges_text(ids);
    const std::string platform_manifest = test_world::slurp(platform.string() + ".manifest");
    const std::string portable_manifest = test_world::slurp(portable.string() + ".manifest");
    // Takes the 64 characters after the last "digest " in a manifest, the length of a SHA-256 in
    // hexadecimal.
    const auto digest_of = [](const std::string& manifest) { return manifest.substr(manifest.rfind("digest ") + 7, 64); };

    // Between manifests the report has line counts but no placements. It names the differing
    // landblocks, both digests, the landblocks to bake again into folders, and the trace commands
    // for the first of them.
    const Outcome manifests = diff(quote(platform.string() + ".manifest") + " " + quote(portable.string() + ".manifest"));
    EXPECT_EQ(manifests.status, 1) << manifests.stderr_text;
    EXPECT_EQ(manifests.stdout_text,
              expected_lines + "224 landblocks compared: " + std::to_string(224 - differing.size()) + " identical, " +
                  std::to_string(differing.size()) + " differing, 0 only in A, 0 only in B\n" +
                  "digests differ: A " + digest_of(platform_manifest) + ", B " + digest_of(portable_manifest) + "\n" +
                  "to compare them placement by placement, bake both sides with --landblocks " + listed +
                  " --out FOLDER\n" + "to see which decision differs, trace " + differing.front() +
                  ", the first landblock that differs, as each side was baked (archives and --math) and compare "
                  "the traces:\n  scenery-bake --accept-damaged --trace " + differing.front() + " --out " + differing.front() +
                  ".a.trace.jsonl\n  scenery-bake --accept-damaged --trace " + differing.front() + " --out " + differing.front() +
                  ".b.trace.jsonl\n");

    // A folder against its own manifest: the manifest of the folder is the
    // one scenery-bake wrote.
    for (const auto& [a, b] : {std::pair{platform.string(), platform.string() + ".manifest"},
                               {portable.string() + ".manifest", portable.string()}}) {
        const Outcome same = diff(quote(a) + " " + quote(b));
        EXPECT_EQ(same.status, 0) << same.stdout_text << same.stderr_text;
        EXPECT_EQ(same.stdout_text, "224 landblocks compared: all identical\ndigest " +
                                        digest_of(test_world::slurp(a.ends_with(".manifest") ? a : b)) +
                                        " on both sides\n");
    }

    // A manifest against the edited copy names the edited landblocks.
    const EditedCopy edit = edited_copy("edited-against-manifest");
    // A manifest against a folder still names each edited landblock with its status.
    const Outcome mixed = diff(quote(platform.string() + ".manifest") + " " + quote(edit.folder.string()) + " --json");
    EXPECT_EQ(mixed.status, 1);
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& line : json_lines(mixed.stdout_text)) {
        if (line["type"] == "landblock") named.emplace_back(line["landblock"], line["status"]);
    }
    EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>>{
                         {"A9B4", "differing"}, {"A9B5", "only_in_a"}, {"FFFF", "only_in_b"}}));
    // Only the landblock both sides baked is worth baking again.
    const Outcome mixed_text = diff(quote(platform.string() + ".manifest") + " " + quote(edit.folder.string()));
    EXPECT_NE(mixed_text.stdout_text.find("bake both sides with --landblocks A9B4 --out FOLDER\n"), std::string::npos)
        << mixed_text.stdout_text;
}

TEST(SceneryDiff, TheMapHasOneMarkerPerDifferingPlacementAndSide) {
    QM_NEEDS_POSIX_SHELL();
    const EditedCopy edit = edited_copy("edited-for-map");
    // The maps folder is not created here; the tool creates the missing parent folders.
    const fs::path svg = test_world::scratch() / "diff" / "maps" / "edited.svg";
    const Outcome drawn =
        diff(quote(baked_demo().string()) + " " + quote(edit.folder.string()) + " --map " + quote(svg.string()));
    EXPECT_EQ(drawn.status, 1) << drawn.stderr_text;
    // Asking for a map adds nothing to the text report.
    EXPECT_EQ(drawn.stdout_text, edit.expected_text);
    const std::string text = test_world::slurp(svg);
    const auto elements = svg_elements::parsed(text);
    ASSERT_FALSE(elements.empty());
    // The changed placement on both sides, the removed one on A's.
    EXPECT_EQ(svg_elements::with_class(elements, "placement-a").size(), 2U);
    EXPECT_EQ(svg_elements::with_class(elements, "placement-b").size(), 1U);
    const std::size_t a9b4_lines = lines_of(test_world::slurp(baked_demo() / "0xA9B4.scenery.jsonl")).size();
    EXPECT_EQ(svg_elements::with_class(elements, "placement-shared").size(), a9b4_lines - 2);
    std::size_t labels = 0;
    for (const auto* label : svg_elements::with_class(elements, "lb-label")) labels += label->text == "A9B4" ? 1 : 0;
    // Landblocks with no differences are not drawn, so A9B4's label appears exactly once.
    EXPECT_EQ(labels, 1U) << "only the differing landblock is drawn";
    const auto b = svg_elements::with_class(elements, "placement-b");
    // The marker's title carries the same field line as the text report.
    EXPECT_NE(svg_elements::title_of(elements, b[0]).find("z: A " + edit.old_z + ", B " + edit.new_z + " (1 ulp)"),
              std::string::npos);

    // Rendering at scale 1.0 shows that the SVG can be drawn. Bytes 1 to 3 of every PNG file spell
    // "PNG".
    const auto png = quillmere_scenery_map::render_png(text, 1.0);
    ASSERT_TRUE(png.has_value()) << png.error().message();
    EXPECT_EQ(png->substr(1, 3), "PNG");
}

TEST(SceneryDiff, UnusableArgumentsAndInputsThatCannotBeComparedExit2) {
    QM_NEEDS_POSIX_SHELL();
    const std::string a = quote(baked_demo().string());
    const std::string manifest = quote(baked_demo().string() + ".manifest");
    const fs::path missing = test_world::scratch() / "diff" / "missing";
    const fs::path bad_manifest = test_world::scratch() / "diff" / "bad.manifest";
    std::ofstream(bad_manifest) << "scenery-manifest 1\nA9B4 1 xyz\n";
    const fs::path bad_folder = copy_of_demo("bad-line");
    {
        // The appended line has no "y" field, so the error names the file's last line, counted
        // after the append.
        std::ofstream(bad_folder / "0xA9B4.scenery.jsonl", std::ios::app) << "{\"obj_id\":\"0x02000107\",\"x\":1}\n";
    }
    const std::size_t bad_line = lines_of(test_world::slurp(bad_folder / "0xA9B4.scenery.jsonl")).size();
    const fs::path empty = test_world::scratch() / "diff" / "no-landblocks";
    // An existing folder with no landblock files shares nothing with the demo bake.
    fs::create_directories(empty);
    // hint is true for argument errors, which are followed by the usage hint.
    struct Case {
        std::string arguments;
        std::string error;
        bool hint;
    };
    // The first four cases are argument errors and the rest are inputs that cannot be compared.
    // Each must exit 2 and leave standard output empty.
    const std::vector<Case> cases = {
        {"", "Error: A is required", true},
        {a, "Error: B is required", true},
        {a + " " + a + " --map out.png", "Error: --map out.png: give a file name ending in .svg", true},
        {a + " " + manifest + " --map out.svg",
         "Error: --map needs two folders: " + baked_demo().string() +
             ".manifest is a manifest, which holds no placements",
         true},
        {a + " " + quote(missing.string()),
         "Error: read " + missing.string() + "\n\nCaused by:\n    No such file or directory (os error 2)", false},
        {a + " " + quote(empty.string()),
         "Error: nothing to compare: no landblock is in both bakes (" + baked_demo().string() + " holds 224 " +
             "landblocks, " + empty.string() + " holds 0 landblocks)",
         false},
        {a + " " + quote(bad_manifest.string()),
         "Error: " + bad_manifest.string() + " line 2: 'xyz' is not a SHA-256 (64 lower-case hexadecimal digits)",
         false},
        {a + " " + quote(bad_folder.string()),
         "Error: " + (bad_folder / "0xA9B4.scenery.jsonl").string() + " line " + std::to_string(bad_line) +
             ": no field \"y\"",
         false},
    };
    for (const auto& c : cases) {
        const Outcome outcome = diff(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_EQ(outcome.stderr_text, c.error + "\n" + (c.hint ? usage_hint : "")) << c.arguments;
        EXPECT_EQ(outcome.stdout_text, "") << c.arguments;
    }
    // The refused --map cases left no map in the working directory.
    EXPECT_FALSE(fs::exists("out.svg"));

    test_world::expect_help_and_version(SCENERY_DIFF_EXE, "scenery-diff", "--map");

    // A report that cannot be written is a failure too.
    const Outcome full_report = diff(a + " " + manifest + " >/dev/full");
    EXPECT_EQ(full_report.status, 2);
    EXPECT_EQ(full_report.stderr_text,
              "Error: write standard output\n\nCaused by:\n    No space left on device (os error 28)\n");
}

namespace {

// The "fields that differ" block of a text report: each field's line.
std::map<std::string, std::string> field_summary(const std::string& report) {
    // Each line of the block reads "  name: text", and the map keeps name to text.
    std::map<std::string, std::string> fields;
    const auto start = report.find("fields that differ in the changed placements:\n");
    // When there is no such block, as when no placement changed, the map is empty.
    if (start == std::string::npos) return fields;
    std::istringstream in(report.substr(start));
    std::string line;
    // Skips the heading line itself.
    std::getline(in, line);
    // The block ends at the first line not indented by two spaces.
    while (std::getline(in, line) && line.starts_with("  ")) {
        const auto colon = line.find(':');
        // substr(2, colon - 2) drops the indent, and colon + 2 skips ": ".
        fields[line.substr(2, colon - 2)] = line.substr(colon + 2);
    }
    return fields;
}

}  // namespace

// The two math modes' bakes of the demo world: the summary names each field
// the changed placements differ in, in how many and how many floats apart at
// least and at most, as the placements listed one by one add up; only the
// fields the math functions compute differ, so the next step is the trace
// of the first differing landblock in both math modes.
TEST(SceneryDiff, TheSummaryNamesTheFieldsThatDifferWithTheirUlps) {
    QM_NEEDS_POSIX_SHELL();
    const std::string a = quote(baked_demo().string());
    const std::string b = quote(portable_demo().string());
    const Outcome json = diff(a + " " + b + " --json");
    ASSERT_EQ(json.status, 1) << json.stderr_text;

    // Added up from the placements, field by field.
    struct Tally {
        std::size_t placements = 0;
        // Starts at the largest value so that the first field's ulps always replaces it.
        std::uint64_t least = UINT64_MAX;
        std::uint64_t most = 0;
    };
    std::map<std::string, Tally> tallies;
    std::string first_landblock;
    nlohmann::json summary;
    for (const auto& line : json_lines(json.stdout_text)) {
        // The first landblock line names the landblock the trace suggestion must use.
        if (line["type"] == "landblock" && first_landblock.empty()) first_landblock = line["landblock"];
        if (line["type"] == "summary") summary = line;
        if (line["type"] != "placement") continue;
        for (const auto& field : line["fields"]) {
            Tally& tally = tallies[field["field"]];
            ++tally.placements;
            tally.least = std::min(tally.least, field["ulps"].get<std::uint64_t>());
            tally.most = std::max(tally.most, field["ulps"].get<std::uint64_t>());
        }
    }
    ASSERT_FALSE(tallies.empty());
    std::map<std::string, std::string> expected_text;
    nlohmann::json expected_json = nlohmann::json::array();
    for (const auto& [name, tally] : tallies) {
        // Only these three fields come from the math functions, so any other differing field fails
        // the test.
        EXPECT_TRUE(name == "qw" || name == "qz" || name == "scale") << name << " is not the math functions' work";
        // Gives "1 ulp" but "3 ulps". A range reads, for example, "1 to 3 ulps", and a single
        // value is shown when least equals most.
        const auto ulps = [](std::uint64_t n) { return std::to_string(n) + (n == 1 ? " ulp" : " ulps"); };
        expected_text[name] = std::to_string(tally.placements) + (tally.placements == 1 ? " placement, " : " placements, ") +
                              (tally.least == tally.most ? ulps(tally.most)
                                                         : std::to_string(tally.least) + " to " + ulps(tally.most));
        // std::map iterates by name, so the expected array lists the fields in alphabetical order;
        // without_distance is 0 for each.
        expected_json.push_back({{"field", name}, {"placements", tally.placements}, {"least_ulps", tally.least},
                                 {"most_ulps", tally.most}, {"without_distance", 0}});
    }
    EXPECT_EQ(summary["fields"], expected_json);

    const Outcome text = diff(a + " " + b);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(field_summary(text.stdout_text), expected_text) << text.stdout_text;
    EXPECT_TRUE(text.stdout_text.ends_with(
        "only the fields the math functions compute differ: trace " + first_landblock +
        ", the first landblock that differs, in both math modes (or on both machines) and compare the traces:\n"
        "  scenery-bake --accept-damaged --trace " + first_landblock + " --math platform --out " + first_landblock +
        ".platform.trace.jsonl\n"
        "  scenery-bake --accept-damaged --trace " + first_landblock + " --math portable --out " + first_landblock +
        ".portable.trace.jsonl\n"))
        << text.stdout_text;
}

// --limit N shows the first N differing placements and counts the rest;
// every landblock and the whole summary are still reported.
TEST(SceneryDiff, ALimitShowsTheFirstPlacements) {
    QM_NEEDS_POSIX_SHELL();
    const std::string sides = quote(baked_demo().string()) + " " + quote(portable_demo().string());
    const auto placements_in = [](const std::string& report) {
        std::size_t count = 0;
        // Counts "  changed: " and "  changed and moved" lines alike.
        for (const auto& line : lines_of(report)) count += line.starts_with("  changed") ? 1 : 0;
        return count;
    };
    const Outcome all = diff(sides);
    const std::size_t total = placements_in(all.stdout_text);
    // There must be at least two, so that --limit 1 leaves something unshown.
    ASSERT_GE(total, 2U);

    const Outcome one = diff(sides + " --limit 1");
    EXPECT_EQ(one.status, 1) << one.stderr_text;
    EXPECT_EQ(placements_in(one.stdout_text), 1U);
    // With a total of 5 the line reads "4 differing placements not shown (--limit)"; with a total
    // of 2 it reads "1 differing placement".
    EXPECT_NE(one.stdout_text.find(std::to_string(total - 1) + " differing placement" + (total == 2 ? "" : "s") +
                                   " not shown (--limit)\n"),
              std::string::npos)
        << one.stdout_text;
    EXPECT_EQ(field_summary(one.stdout_text), field_summary(all.stdout_text)) << "the summary counts them all";
    const auto landblocks_in = [](const std::string& report) {
        std::vector<std::string> landblocks;
        for (const auto& line : lines_of(report)) {
            if (line.starts_with("landblock ")) landblocks.push_back(line);
        }
        return landblocks;
    };
    EXPECT_EQ(landblocks_in(one.stdout_text), landblocks_in(all.stdout_text));

    // --limit 0 shows no placement line, while the summary's placements_not_shown still counts
    // them all.
    const Outcome json = diff(sides + " --json --limit 0");
    std::size_t json_placements = 0;
    for (const auto& line : json_lines(json.stdout_text)) {
        json_placements += line["type"] == "placement" ? 1 : 0;
        if (line["type"] == "summary") {
            EXPECT_EQ(line["placements_not_shown"], total);
        }
    }
    EXPECT_EQ(json_placements, 0U);

    const Outcome negative = diff(sides + " --limit -1");
    // "-1" fails the option's digit check, which makes it an argument error.
    EXPECT_EQ(negative.status, 2);
}

// scenery-bake's single-file output: two files are compared part by part
// (a part per landblock with placements), placement by placement, with the
// files' line numbers; a file against a manifest by the manifest's
// landblocks.
TEST(SceneryDiff, SingleFilesAreComparedAsFoldersAre) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = test_world::scratch() / "diff" / "files";
    fs::create_directories(folder);
    bake_file(folder / "platform.jsonl", "platform");
    bake_file(folder / "portable.jsonl", "portable");
    const auto platform_lines = lines_of(test_world::slurp(folder / "platform.jsonl"));
    const auto portable_lines = lines_of(test_world::slurp(folder / "portable.jsonl"));

    const Outcome files = diff(quote((folder / "platform.jsonl").string()) + " " + quote((folder / "portable.jsonl").string()));
    EXPECT_EQ(files.status, 1) << files.stderr_text;
    const Outcome folders = diff(quote(baked_demo().string()) + " " + quote(portable_demo().string()));
    // The same fields differ as between the two folders.
    EXPECT_EQ(field_summary(files.stdout_text), field_summary(folders.stdout_text)) << files.stdout_text;
    // A single file names no landblocks, and the report says so.
    EXPECT_NE(files.stdout_text.find("the files do not name their landblocks"), std::string::npos);

    // Each changed placement's lines are the files' lines that differ.
    std::size_t changed = 0;
    for (const auto& line : lines_of(files.stdout_text)) {
        if (!line.starts_with("  changed: ")) continue;
        ++changed;
        const auto at = line.find("(A line ");
        const auto comma = line.find(", B line ", at);
        // Reads "(A line N, B line M)": at + 8 skips "(A line " and comma + 9 skips ", B line ",
        // and stoul stops at the closing parenthesis.
        const std::size_t a_line = std::stoul(line.substr(at + 8, comma - at - 8));
        const std::size_t b_line = std::stoul(line.substr(comma + 9));
        ASSERT_LE(a_line, platform_lines.size());
        ASSERT_LE(b_line, portable_lines.size());
        // Both files come from one bake order, so a changed placement sits on the same line on
        // both sides.
        EXPECT_EQ(a_line, b_line);
        EXPECT_NE(platform_lines[a_line - 1], portable_lines[b_line - 1]) << line;
    }
    std::size_t differing_lines = 0;
    // Every line that differs between the two files is one changed placement, and no more are
    // reported.
    for (std::size_t i = 0; i < platform_lines.size(); ++i) differing_lines += platform_lines[i] != portable_lines[i];
    EXPECT_EQ(changed, differing_lines);
    // Parts of the files stand where landblocks would.
    EXPECT_NE(files.stdout_text.find("part "), std::string::npos);

    // Against the manifests: the landblocks by name, as between manifests.
    const Outcome named = diff(quote((folder / "platform.jsonl").string()) + " " +
                               quote(portable_demo().string() + ".manifest"));
    const Outcome manifests =
        diff(quote(baked_demo().string() + ".manifest") + " " + quote(portable_demo().string() + ".manifest"));
    EXPECT_EQ(named.status, 1) << named.stderr_text;
    EXPECT_EQ(named.stdout_text, manifests.stdout_text);
    const Outcome itself =
        diff(quote((folder / "platform.jsonl").string()) + " " + quote(baked_demo().string() + ".manifest"));
    // The platform file against the platform folder's manifest is the same bake, so the run exits
    // 0.
    EXPECT_EQ(itself.status, 0) << itself.stdout_text << itself.stderr_text;
}
