// Runs the real scenery-map as a child process on the demo world.

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/test_support/damaged_copy.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <fstream>

namespace fs = std::filesystem;
using test_world::Outcome;
using test_world::count_occurrences;
using test_world::quote;

namespace {

// The demo world's archives; its square's two damaged records are accepted
// (see DamagedRecordsFailTheMapUnlessAccepted).
std::string archives() {
    // Each path is quoted for the shell. --accept-damaged is needed because the demo square holds
    // damaged records, and without it the tool exits 1 even though it draws the map.
    return "--portal " + quote(test_world::demo().portal.string()) + " --cell " +
           quote(test_world::demo().cell.string()) + " --accept-damaged";
}

// The tool runs through the shell, so arguments must already be quoted; the Outcome carries the
// exit status and both output streams for the checks below.
Outcome map(const std::string& arguments) { return test_world::run_command(quote(SCENERY_MAP_EXE) + " " + arguments); }

}  // namespace

TEST(SceneryMapTool, DrawsOneMarkerPerLineTheBakeWrites) {
    QM_NEEDS_POSIX_SHELL();
    // There are three forms of --landblocks: one landblock, a rectangle given by two corners, and
    // a comma-separated list. Each pass overwrites the same map.svg.
    for (const char* range : {"A9B4", "A8B3-AAB5", "A5B0,A6B1"}) {
        const fs::path svg = test_world::scratch() / "tool" / "map.svg";
        // --drops adds the dropped objects, but those carry class "drop", so counting "placement"
        // markers below still counts only placed objects.
        const Outcome drawn = map(archives() + " --landblocks " + range + " --drops --out " + quote(svg.string()));
        ASSERT_EQ(drawn.status, 0) << drawn.stderr_text;
        EXPECT_EQ(drawn.stderr_text.find("Error"), std::string::npos) << drawn.stderr_text;
        // With --out - the bake writes one line per placed object to standard output, so its
        // newline count is the number of placements the map must match.
        const Outcome baked =
            test_world::run_command(quote(SCENERY_BAKE_EXE) + " " + archives() + " --landblocks " + range + " --out -");
        ASSERT_EQ(baked.status, 0);
        const std::string text = test_world::slurp(svg);
        EXPECT_EQ(count_occurrences(text, "class=\"placement\""), count_occurrences(baked.stdout_text, "\n"))
            << range;
        // The closing tag ends the file only when the whole document was written.
        EXPECT_TRUE(text.ends_with("</svg>\n"));
    }
}

// Without --landblocks the tool maps the square A3AE-AFBA. Landblock ids appear as text elements,
// so ">A3AE<" finds a label; A3AD lies just outside the square and must be absent.
TEST(SceneryMapTool, DefaultsToTheCheckSquare) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path svg = test_world::scratch() / "tool" / "default.svg";
    ASSERT_EQ(map(archives() + " --out " + quote(svg.string())).status, 0);
    const std::string text = test_world::slurp(svg);
    EXPECT_EQ(std::to_string(count_occurrences(text, "class=\"placement\"")),
              test_world::golden().at("placements"));
    EXPECT_NE(text.find(">A3AE<"), std::string::npos);
    EXPECT_NE(text.find(">AFBA<"), std::string::npos);
    EXPECT_EQ(text.find(">A3AD<"), std::string::npos);

    // The variable chooses the math mode, as it does for every tool.
    const Outcome portable =
        test_world::run_command("QUILLMERE_MATH=portable " + quote(SCENERY_MAP_EXE) + " " + archives() + " --out " +
                                quote(svg.string()));
    // Portable math may place a different number of objects, so the golden file keeps a separate
    // count for it.
    ASSERT_EQ(portable.status, 0) << portable.stderr_text;
    EXPECT_EQ(std::to_string(count_occurrences(test_world::slurp(svg), "class=\"placement\"")),
              test_world::golden().at("portable-placements"));
}

TEST(SceneryMapTool, BadArgumentsAndFailuresAreReported) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path plain = test_world::scratch() / "tool-plain";
    // A plain file at tool-plain makes creating tool-plain/map.svg fail with "Not a directory",
    // the last case below.
    std::ofstream(plain) << "x";
    struct Case {
        std::string arguments;
        int status;
        std::string error;
    };
    const std::string hint = "Run 'scenery-map --help' for the options.\n";
    // Usage errors exit 2 and end with the --help hint; failures while running exit 1 without it.
    // In the fourth case 0000-FFFF is 256 × 256 = 65536 landblocks, over the 32 × 32 = 1024 limit.
    const std::vector<Case> cases = {
        {archives(), 2, "Error: --out is required\n" + hint},
        {archives() + " --out x.svg --landblocks A9B4-", 2,
         "Error: invalid landblocks 'A9B4-'\n\nCaused by:\n"
         "    'A9B4-' is not a range: expected two corners, e.g. A3AE-AFBA\n" +
             hint},
        {archives() + " --out x.svg --math exact", 2,
         "Error: unknown math mode 'exact' (--math): give platform or portable\n" + hint},
        {archives() + " --out x.svg --landblocks 0000-FFFF", 2,
         "Error: too many landblocks for one map: 0000-FFFF spans 65536, at most 1024 (32 \u00D7 32) fit\n" + hint},
        {archives() + " --out x.svg --landblocks C0C0-C1C1", 1,
         "Error: none of the selected landblocks (C0C0-C1C1) has terrain in " + test_world::demo().cell.string() +
             ": there is nothing to bake\n"},
        {archives() + " --out " + quote((plain / "map.svg").string()), 1,
         "Error: create " + plain.string() + "\n\nCaused by:\n    Not a directory (os error 20)\n"},
    };
    // The whole of standard error is compared, so any extra line or changed wording fails the
    // case.
    for (const auto& c : cases) {
        const Outcome outcome = map(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments;
        EXPECT_EQ(outcome.stderr_text, c.error) << c.arguments;
    }
    // The shared helper also checks the tool's --help and --version output.
    test_world::expect_help_and_version(SCENERY_MAP_EXE, "scenery-map", "--drops");
}

TEST(SceneryMapTool, DamagedRecordsFailTheMapUnlessAccepted) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path svg = test_world::scratch() / "tool" / "damaged.svg";
    const std::string demo = "--portal " + quote(test_world::demo().portal.string()) + " --cell " +
                             quote(test_world::demo().cell.string());
    // A7B2-A8B3 is a 2 × 2 rectangle: A7B2, A7B3, A8B2 and A8B3. Without --accept-damaged the
    // report below ends in exit status 1.
    const Outcome refused = map(demo + " --landblocks A7B2-A8B3 --out " + quote(svg.string()));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.stderr_text,
              "scenery-map: 2 of 4 landblocks could not be read:\n"
              "  A7B2: 0xA7B2FFFF: failed to fill whole buffer, while parsing field 'height' in CellLandblock\n"
              "  A8B3: 0xA8B3FFFE: failed to fill whole buffer, while parsing field 'model_id' in BuildInfo, while "
              "parsing field 'buildings' in LandblockInfo\n"
              "scenery-map: 1 portal record could not be read, used by 3 of 4 landblocks:\n"
              "  0x12000FFE scene, used by 3 landblocks (A7B3, A8B2 and A8B3): failed to fill whole buffer\n"
              "scenery-map: a landblock whose terrain could not be read is left empty, one whose objects could not "
              "be read is baked without buildings; a scene that could not be read places nothing, a model that "
              "could not be read has no mesh (its objects are dropped, its buildings have no footprint, a setup is "
              "made of its other parts); --accept-damaged accepts that and exits 0\n");
    // A refusal still writes a complete map; only the exit status reports the damage.
    EXPECT_TRUE(test_world::slurp(svg).ends_with("</svg>\n")) << "the map is still drawn";
    EXPECT_EQ(map(demo + " --landblocks A7B2-A8B3 --accept-damaged --out " + quote(svg.string())).status, 0);
}

// A landblock record whose block chain comes back on itself is damage, as
// in scenery-bake; the map is still drawn.
TEST(SceneryMapTool, ARecordWhoseChainComesBackFailsTheMapUnlessAccepted) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path cell = test_world::scratch() / "tool" / "looped" / "client_cell_1.dat";
    fs::create_directories(cell.parent_path());
    // The copy of the demo cell archive has record 0xA3AEFFFE's block chain looping back on
    // itself.
    quillmere_test_support::write_looped_copy(test_world::demo().cell, cell, 0xA3AEFFFE);
    const fs::path svg = test_world::scratch() / "tool" / "looped.svg";
    const std::string arguments = "--portal " + quote(test_world::demo().portal.string()) + " --cell " +
                                  quote(cell.string()) + " --landblocks A3AE --out " + quote(svg.string());
    const Outcome refused = map(arguments);
    EXPECT_EQ(refused.status, 1);
    // Only the prefix is matched, because the block number the chain returns to follows it.
    EXPECT_NE(refused.stderr_text.find("  A3AE: 0xA3AEFFFE: Corruption detected: block chain of file A3AEFFFE comes "
                                       "back to block 0x"),
              std::string::npos)
        << refused.stderr_text;
    EXPECT_TRUE(test_world::slurp(svg).ends_with("</svg>\n"));
    EXPECT_EQ(map(arguments + " --accept-damaged").status, 0);
}

// Scenes and models that do not decode are reported as scenery-bake
// reports them: each with its kind and the landblocks it affected.
TEST(SceneryMapTool, DamagedScenesAndModelsFailTheMapUnlessAccepted) {
    QM_NEEDS_POSIX_SHELL();
    // The damaged portal is built from the healthy bake's output, which is why the bake must
    // succeed first.
    const Outcome healthy = test_world::run_command(quote(SCENERY_BAKE_EXE) + " " + archives() + " --out -");
    ASSERT_EQ(healthy.status, 0) << healthy.stderr_text;
    const auto damaged = quillmere_test_support::damaged_demo_portal(healthy.stdout_text);
    // This local string shadows the archives() helper and leaves out --accept-damaged.
    const std::string archives =
        "--portal " + quote(damaged.portal.string()) + " --cell " + quote(test_world::demo().cell.string());
    const fs::path svg = test_world::scratch() / "tool" / "damaged-portal.svg";

    const Outcome refused = map(archives + " --out " + quote(svg.string()));
    EXPECT_EQ(refused.status, 1);
    // The demo world's own cut scene, 0x12000FFE, is the fourth.
    EXPECT_NE(refused.stderr_text.find("\nscenery-map: 4 portal records could not be read, used by "),
              std::string::npos)
        << refused.stderr_text;
    // Three records are damaged by the helper and the fourth is the demo world's own scene; each
    // must be listed with its id and kind.
    for (const auto& [id, kind] : {std::pair{damaged.scene, " scene, used by "},
                                   std::pair{damaged.graphics_object, " gfxobj, used by "},
                                   std::pair{damaged.setup, " setup, used by "},
                                   std::pair{0x12000FFEU, " scene, used by "}}) {
        EXPECT_NE(refused.stderr_text.find("  " + quillmere_dat::file_ids::file_id_text(id) + kind), std::string::npos)
            << kind << "\n" << refused.stderr_text;
    }
    EXPECT_TRUE(test_world::slurp(svg).ends_with("</svg>\n")) << "the map is still drawn";
    const Outcome accepted = map(archives + " --accept-damaged --out " + quote(svg.string()));
    EXPECT_EQ(accepted.status, 0);
    // Accepting the damage changes only the exit status; the same report is still printed.
    EXPECT_EQ(accepted.stderr_text, refused.stderr_text);
}

TEST(SceneryMapTool, AFailedWriteLeavesNoFile) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = test_world::scratch() / "tool-limited";
    fs::create_directories(folder);
    // Ignoring SIGXFSZ makes a write past the ulimit -f size fail with "File too large" instead of
    // killing the process, so the tool can report it and remove its partial output.
    const Outcome outcome = test_world::run_command("trap '' XFSZ; ulimit -f 8; " + quote(SCENERY_MAP_EXE) + " " +
                                                    archives() + " --out " + quote((folder / "m.svg").string()));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.stderr_text,
              "Error: write " + (folder / "m.svg").string() + "\n\nCaused by:\n    File too large (os error 27)\n");
    // An empty folder shows that no partial m.svg was left behind.
    EXPECT_TRUE(fs::is_empty(folder));
}

namespace {

// A PNG's width and height, from its header chunk (big-endian words at 16
// and 20).
std::pair<unsigned, unsigned> png_size(const std::string& png) {
    const auto word = [&](std::size_t at) {
        unsigned value = 0;
        // The four bytes are read most significant first; for example 00 00 05 00 gives 1280.
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// The width="..." or height="..." of an SVG's root element.
double svg_dimension(const std::string& svg, const std::string& name) {
    // The leading space keeps attributes such as stroke-width from matching. The first match is
    // taken to be the root element's.
    const auto at = svg.find(" " + name + "=\"");
    // name.size() + 3 skips the space, the name, '=' and the opening quote; for "width" that is 8
    // characters. std::stod stops at the closing quote.
    return std::stod(svg.substr(at + name.size() + 3));
}

}  // namespace

TEST(SceneryMapTool, WritesSvgToStandardOutputAndPngByName) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = test_world::scratch() / "tool-forms";
    fs::create_directories(folder);
    // Running inside the folder means a stray file named "-" would land there; the emptiness check
    // below rules it out.
    const Outcome svg = test_world::run_command("cd " + quote(folder.string()) + " && " + quote(SCENERY_MAP_EXE) +
                                                " " + archives() + " --landblocks A9B4 --out -");
    ASSERT_EQ(svg.status, 0) << svg.stderr_text;
    EXPECT_TRUE(svg.stdout_text.starts_with("<?xml")) << "SVG on standard output";
    EXPECT_TRUE(svg.stdout_text.ends_with("</svg>\n"));
    EXPECT_TRUE(fs::is_empty(folder)) << "no file named -";

    const Outcome png = map(archives() + " --landblocks A9B4 --scale 2 --out " + quote((folder / "m.png").string()));
    ASSERT_EQ(png.status, 0) << png.stderr_text;
    const std::string bytes = test_world::slurp(folder / "m.png");
    ASSERT_GT(bytes.size(), 24U);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto [width, height] = png_size(bytes);
    // The PNG's pixel size is the SVG size times --scale, rounded up; for example a width of 200.4
    // at scale 2 gives 401.
    EXPECT_EQ(width, static_cast<unsigned>(std::ceil(2 * svg_dimension(svg.stdout_text, "width"))));
    EXPECT_EQ(height, static_cast<unsigned>(std::ceil(2 * svg_dimension(svg.stdout_text, "height"))));

    // PNG on standard output when asked for; the same picture as by name.
    const Outcome piped_png = map(archives() + " --landblocks A9B4 --scale 2 --format png --out -");
    ASSERT_EQ(piped_png.status, 0) << piped_png.stderr_text;
    // The piped PNG must match the file written by name byte for byte.
    EXPECT_EQ(piped_png.stdout_text, bytes);

    // --scale sets the size an SVG asks to be shown at; what it draws, in
    // metres, stays.
    const Outcome scaled = map(archives() + " --landblocks A9B4 --scale 2 --out -");
    ASSERT_EQ(scaled.status, 0) << scaled.stderr_text;
    EXPECT_DOUBLE_EQ(svg_dimension(scaled.stdout_text, "width"), 2 * svg_dimension(svg.stdout_text, "width"));
    EXPECT_DOUBLE_EQ(svg_dimension(scaled.stdout_text, "height"), 2 * svg_dimension(svg.stdout_text, "height"));
    // The text from the '>' that ends the root start tag onward leaves out only the root's own
    // attributes, so everything drawn must be identical at both scales.
    const auto after_root = [](const std::string& text) { return text.substr(text.find('>', text.find("<svg "))); };
    EXPECT_EQ(after_root(scaled.stdout_text), after_root(svg.stdout_text));
    const auto view_box = [](const std::string& text) {
        const auto at = text.find("viewBox=\"");
        // at + 9 skips the nine characters of viewBox=" so that the closing quote is found; the
        // attribute is compared without it.
        return text.substr(at, text.find('"', at + 9) - at);
    };
    EXPECT_EQ(view_box(scaled.stdout_text), view_box(svg.stdout_text));

    const Outcome contradicted =
        map(archives() + " --landblocks A9B4 --format png --out " + quote((folder / "m.svg").string()));
    // An explicit --format that contradicts the .svg extension is a usage error, status 2.
    EXPECT_EQ(contradicted.status, 2);
    EXPECT_EQ(contradicted.stderr_text, "Error: --out " + (folder / "m.svg").string() +
                                            " --format png: the name says SVG; give one or the other\n"
                                            "Run 'scenery-map --help' for the options.\n");

    const Outcome jpeg = map(archives() + " --landblocks A9B4 --out " + quote((folder / "m.jpg").string()));
    EXPECT_EQ(jpeg.status, 2);
    EXPECT_EQ(jpeg.stderr_text, "Error: --out " + (folder / "m.jpg").string() +
                                    ": give a file name ending in .svg or .png, or - for SVG on standard output\n"
                                    "Run 'scenery-map --help' for the options.\n");
    // A rejected extension must not leave a file behind.
    EXPECT_FALSE(fs::exists(folder / "m.jpg"));
}

// On a terminal the map's steps show as a bar, and a closing line says what
// was drawn where.
TEST(SceneryMapTool, ShowsProgressOnATerminal) {
    QM_NEEDS_POSIX_SHELL();
    // script(1) runs the tool on a pseudo-terminal, which is what makes it draw a progress bar.
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    const fs::path png = test_world::scratch() / "tool" / "terminal.png";
    const std::string command = quote(SCENERY_MAP_EXE) + " " + archives() + " --landblocks A9B4 --out " + quote(png.string());
    // -q keeps script quiet, -e passes on the tool's exit status, -c gives the command, and the
    // last argument is script's own log file.
    const Outcome outcome = test_world::run_command("script -qec " + quote(command) + " " +
                                                    quote((test_world::scratch() / "map-terminal").string()));
    ASSERT_EQ(outcome.status, 0) << outcome.stdout_text;
    // On the pseudo-terminal the tool's standard error reaches script's standard output, so the
    // progress bar and the closing line are looked for there.
    EXPECT_NE(outcome.stdout_text.find("scenery-map: ["), std::string::npos) << outcome.stdout_text;
    EXPECT_NE(outcome.stdout_text.find("scenery-map: drew 1 landblock into " + png.string() + " in "), std::string::npos)
        << outcome.stdout_text;
    EXPECT_TRUE(fs::exists(png));
}
