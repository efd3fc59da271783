// Runs the real check as a child process on worlds built in a temporary
// folder, and looks at its exit status, its whole standard error and its
// run files.

#include <quillmere/test_support/files.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/model_content.hpp>
#include <quillmere/worldgen/profiles.hpp>
#include <quillmere/worldgen/random.hpp>
#include <quillmere/worldgen/world_builder.hpp>
#include <quillmere/worldgen/world_shape.hpp>

#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
namespace region = quillmere_dat::file_type::region;
using quillmere_test_support::quote;
using quillmere_test_support::sha256_hex;
using quillmere_test_support::slurp;
using quillmere_worldgen::WorldBuilder;

namespace {

// status is the child's exit code, or -1 when it did not exit normally; both texts are the whole
// files its streams were sent to.
struct Outcome {
    int status = -1;
    std::string stderr_text;
    std::string stdout_text;
};

// Each test owns a folder named by process id and test name, so tests and parallel test processes
// never share files; archives go in world/ and the check's output in out/.
class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("e2e-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left under the same name, so every test starts from an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "world");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path world() const { return dir_ / "world"; }
    fs::path portal() const { return world() / quillmere_worldgen::portal_file_name; }
    fs::path cell() const { return world() / quillmere_worldgen::cell_file_name; }
    fs::path out() const { return dir_ / "out"; }

    // A failed ASSERT here only returns from this helper, so the calling test goes on and runs the
    // check on whatever world is on disk.
    void write(const WorldBuilder& builder) const { ASSERT_TRUE(builder.write(world()).has_value()); }

    // Runs the check with exactly these variables set (unset when nullopt),
    // and the assignments in `more` ("NAME=value ...", already quoted).
    Outcome run(std::optional<std::string> portal_dat, std::optional<std::string> cell_dat,
                std::optional<std::string> out_dir, const std::string& more = "") const {
        // env -u drops the four variables the check reads, so values from the test's own
        // environment never reach the child and only the ones added below are set.
        std::string command =
            "env -u QUILLMERE_PORTAL_DAT -u QUILLMERE_CELL_DAT -u QUILLMERE_DETERMINISM_OUT -u QUILLMERE_MATH";
        if (portal_dat) command += " QUILLMERE_PORTAL_DAT=" + quote(*portal_dat);
        if (cell_dat) command += " QUILLMERE_CELL_DAT=" + quote(*cell_dat);
        if (out_dir) command += " QUILLMERE_DETERMINISM_OUT=" + quote(*out_dir);
        if (!more.empty()) command += " " + more;
        // Both streams go to files in the test folder rather than pipes, and are read back once
        // std::system has returned.
        command += " " + quote(SCENERY_BAKE_DETERMINISM_EXE) + " >" + quote((dir_ / "stdout").string()) + " 2>" +
                   quote((dir_ / "stderr").string());
        const int raw = std::system(command.c_str());
        Outcome outcome;
#ifdef _WIN32
        outcome.status = raw;
#else
        // A child ended by a signal yields -1, which none of the expected statuses 0 and 1 match.
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
        outcome.stderr_text = slurp(dir_ / "stderr");
        outcome.stdout_text = slurp(dir_ / "stdout");
        return outcome;
    }
    // The usual run: both archives and the output root inside the test folder.
    Outcome run(const std::string& more = "") const {
        return run(portal().string(), cell().string(), out().string(), more);
    }

    // Run 1's files concatenated in landblock order.
    std::string run1_text() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(out() / "run1")) files.push_back(entry.path());
        // directory_iterator gives no order; sorting the full paths puts the 0x{lb} names, which
        // share one folder and four upper-case hex digits, in landblock id order.
        std::sort(files.begin(), files.end());
        std::string all;
        for (const auto& file : files) all += slurp(file);
        return all;
    }

    // The first line of a run that found both archives; the missing-archive test shows it is
    // absent when an archive is not found.
    std::string banner() const {
        return "scenery-bake-determinism: portal=" + portal().string() + " cell=" + cell().string() + "\n";
    }

    fs::path dir_;
};

// The two run headers; the multiplication sign is written as a universal character name so the
// source stays ASCII.
const std::string baking =
    "scenery-bake-determinism: baking 13\u00D713 = 169 LBs (run 1)\n"
    "scenery-bake-determinism: baking 13\u00D713 = 169 LBs (run 2)\n";

// The total must equal the number of lines across run 1's files, so each caller counts them from
// the files.
std::string verdict_pass(std::size_t total) {
    return "scenery-bake-determinism: total placements = " + std::to_string(total) +
           " across 169 LBs\n"
           "scenery-bake-determinism: PASS \u2014 all 169 LBs byte-identical across 2 runs\n";
}

std::size_t line_count(const fs::path& file) {
    const std::string text = slurp(file);
    // Counts placements as line feeds, since each written line ends in one.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A world of one landblock (the square's centre) whose every vertex grows the
// same one-object scene; `buildings` go into its objects file.
WorldBuilder tiny_world(std::vector<quillmere_dat::landblock::BuildInfo> buildings) {
    constexpr std::uint32_t scene_id = 0x12000001;
    constexpr std::uint32_t tree = 0x01000001;
    constexpr std::uint32_t house = 0x01000002;
    region::Region r;
    r.id = 0x13000000;
    r.name = "Tiny";
    r.part_flags = region::part_scene;
    r.scene_desc = region::SceneDesc{{region::SceneType{0, {scene_id}}}};
    r.terrain_desc.terrain_types.push_back(region::TerrainType{"Grass", 0, {0}});

    quillmere_dat::file_type::object_desc::ObjectDesc object;
    object.obj_id = tree;
    object.frame.origin = {6.0F, 6.0F, 0.0F};
    object.frequency = 1.0F;
    object.min_scale = object.max_scale = 1.0F;

    // A fixed seed gives the same graphics objects every time the world is built, so the worlds of
    // one test differ only in their buildings.
    quillmere_worldgen::Random random(7);
    WorldBuilder builder;
    builder.add_portal(0x13000000, r);
    builder.add_portal(scene_id, quillmere_dat::file_type::scene::Scene{scene_id, {object}});
    builder.add_portal(tree, quillmere_worldgen::make_graphics_object(tree, 1.0F, random));
    builder.add_portal(house, quillmere_worldgen::make_graphics_object(house, 300.0F, random));
    quillmere_dat::landblock::CellLandblock terrain;
    builder.add_cell(0xA9B4FFFF, terrain);
    // The objects record is added only when there are buildings, so tiny_world({}) has no objects
    // file at all.
    if (!buildings.empty()) {
        // Every building becomes the house, so callers set only the frame.
        for (auto& b : buildings) b.model_id = house;
        quillmere_dat::landblock::LandblockInfo info;
        info.buildings = std::move(buildings);
        builder.add_cell(0xA9B4FFFE, info);
    }
    return builder;
}

}  // namespace

TEST_F(CheckTest, DemoWorldPassesWithIdenticalRunFiles) {
    QM_NEEDS_POSIX_SHELL();
    write(quillmere_worldgen::build_world(quillmere_worldgen::Profile::demo, 1));
    const Outcome outcome = run();
    ASSERT_EQ(outcome.status, 0) << outcome.stderr_text;
    // A passing run prints nothing to standard output.
    EXPECT_EQ(outcome.stdout_text, "");

    std::size_t total = 0;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out() / "run1")) {
        ++files;
        total += line_count(entry.path());
        // Each run-1 file must exist in run 2 with the same bytes.
        EXPECT_EQ(slurp(entry.path()), slurp(out() / "run2" / entry.path().filename()));
    }
    EXPECT_EQ(files, 169U);
    // Guards against a pass in which both runs are equal only because nothing was placed.
    EXPECT_GT(total, 1000U);
    EXPECT_EQ(outcome.stderr_text, banner() + baking + verdict_pass(total));

    // The demo's damaged landblocks: no terrain file, a truncated one.
    for (const char* name : {"0xA5B0.scenery.jsonl", "0xA7B2.scenery.jsonl"}) {
        // Damaged landblocks still get a file in each run, empty in both.
        EXPECT_TRUE(fs::exists(out() / "run1" / name));
        EXPECT_EQ(fs::file_size(out() / "run1" / name), 0U);
        EXPECT_EQ(fs::file_size(out() / "run2" / name), 0U);
    }
}

TEST_F(CheckTest, MinimalWorldPasses) {
    QM_NEEDS_POSIX_SHELL();
    write(quillmere_worldgen::build_world(quillmere_worldgen::Profile::minimal, 1));
    const Outcome outcome = run();
    ASSERT_EQ(outcome.status, 0) << outcome.stderr_text;
    const std::size_t placed = line_count(out() / "run1" / "0xA9B4.scenery.jsonl");
    EXPECT_GT(placed, 0U);
    // The verdict's total across all 169 landblocks equals the centre's count, so every other file
    // of the minimal world is empty.
    EXPECT_EQ(outcome.stderr_text, banner() + baking + verdict_pass(placed));
}

TEST_F(CheckTest, BuildingsBlockSceneryAndAMissingObjectsFileBlocksNothing) {
    QM_NEEDS_POSIX_SHELL();
    write(tiny_world({}));
    ASSERT_EQ(run().status, 0);
    // The placement count with no buildings is the baseline the two house worlds are measured
    // against.
    const std::size_t open_ground = line_count(out() / "run1" / "0xA9B4.scenery.jsonl");
    EXPECT_GT(open_ground, 0U);

    // A house far outside the landblock blocks nothing; one in its middle,
    // 600 units across, blocks everything.
    quillmere_dat::landblock::BuildInfo far_away;
    far_away.frame.origin = {5000.0F, 5000.0F, 0.0F};
    // centre copies this frame, so the two houses differ only in position.
    far_away.frame.orientation = {1.0F, 0.0F, 0.0F, 0.0F};
    write(tiny_world({far_away}));
    ASSERT_EQ(run().status, 0);
    EXPECT_EQ(line_count(out() / "run1" / "0xA9B4.scenery.jsonl"), open_ground);

    quillmere_dat::landblock::BuildInfo centre = far_away;
    centre.frame.origin = {96.0F, 96.0F, 0.0F};
    write(tiny_world({centre}));
    const Outcome blocked = run();
    ASSERT_EQ(blocked.status, 0);
    EXPECT_EQ(line_count(out() / "run1" / "0xA9B4.scenery.jsonl"), 0U);
    // Zero placements everywhere is still a pass, since both runs agree.
    EXPECT_EQ(blocked.stderr_text, banner() + baking + verdict_pass(0));
}

TEST_F(CheckTest, NoArchiveFoundReportsThePortalFirstAndNothingElse) {
    QM_NEEDS_POSIX_SHELL();
    const Outcome outcome =
        run((dir_ / "missing-portal.dat").string(), (dir_ / "missing-cell.dat").string(), out().string());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.stderr_text, "Error: client_portal.dat not found in any candidate location\n");
    EXPECT_FALSE(fs::exists(out()));

    // With the portal present, the cell archive is the one reported.
    write(tiny_world({}));
    const Outcome no_cell = run(portal().string(), (dir_ / "missing-cell.dat").string(), out().string());
    EXPECT_EQ(no_cell.status, 1);
    EXPECT_EQ(no_cell.stderr_text, "Error: client_cell_1.dat not found in any candidate location\n");
}

TEST_F(CheckTest, ArchiveAndRegionFailuresCarryTheirContext) {
    QM_NEEDS_POSIX_SHELL();
    // A portal archive cut inside its header: the banner comes first.
    write(tiny_world({}));
    fs::resize_file(portal(), 0x14A);  // inside file_size
    const Outcome cut = run();
    EXPECT_EQ(cut.status, 1);
    // Only the start of the report is fixed; the rest carries further read context, of which the
    // field name is checked below.
    EXPECT_TRUE(cut.stderr_text.starts_with(banner() + "Error: open portal\n\nCaused by:\n    0: Binary read error: \n"))
        << cut.stderr_text;
    EXPECT_NE(cut.stderr_text.find("While parsing field 'file_size' in DatHeader"), std::string::npos);

    // No region file.
    WorldBuilder no_region;
    // The world has a cell entry but no portal entries, so fetching the region fails.
    no_region.add_cell(0xA9B4FFFF, quillmere_dat::landblock::CellLandblock{});
    write(no_region);
    EXPECT_EQ(run().stderr_text, banner() + "Error: fetch Region 0x13000000\n\nCaused by:\n"
                                            "    File ID 13000000 not found in provider\n");

    // A region that does not decode.
    WorldBuilder bad_region;
    bad_region.add_portal_bytes(0x13000000, {1, 2, 3, 4, 5});
    write(bad_region);
    EXPECT_EQ(run().stderr_text,
              banner() + "Error: parse Region\n\nCaused by:\n    failed to fill whole buffer\n");
    // out() is never cleared in this test, so none of the three failures created an output root.
    EXPECT_FALSE(fs::exists(out()));
}

// A directory given as the portal archive fails in the header's first read:
// the report is the one of a file that ends before the header, word for word,
// with the system's error where the end of data was.
TEST_F(CheckTest, ADirectoryAsThePortalArchiveIsReportedAsTheHeaderReadFailure) {
    QM_NEEDS_POSIX_SHELL();
    write(tiny_world({}));
    const fs::path empty = dir_ / "empty.dat";
    // Creates an empty file whose report is the reference for the directory case.
    std::ofstream(empty).flush();
    const Outcome cut_short = run(empty.string(), cell().string(), out().string());
    ASSERT_EQ(cut_short.status, 1);
    ASSERT_NE(cut_short.stderr_text.find("failed to fill whole buffer"), std::string::npos);

    const fs::path directory = dir_ / "folder.dat";
    fs::create_directories(directory);
    const Outcome outcome = run(directory.string(), cell().string(), out().string());
    EXPECT_EQ(outcome.status, 1);

    std::string expected = cut_short.stderr_text;
    const auto replace_all = [&expected](const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so a replacement that contains `from` is not
        // replaced again.
        for (auto at = expected.find(from); at != std::string::npos; at = expected.find(from, at + to.size())) {
            expected.replace(at, from.size(), to);
        }
    };
    replace_all(empty.string(), directory.string());
    replace_all("failed to fill whole buffer", "Is a directory (os error 21)");
    // Apart from the path and the system's error, the directory's report is word for word the
    // empty file's.
    EXPECT_EQ(outcome.stderr_text, expected);
    EXPECT_NE(outcome.stderr_text.find("While parsing field 'magic' in DatHeader"), std::string::npos);
}

TEST_F(CheckTest, OutputRootUnderARegularFileFailsBeforeAnyRunFile) {
    QM_NEEDS_POSIX_SHELL();
    write(tiny_world({}));
    std::ofstream(dir_ / "plain-file") << "x";
    // The output root lies under a regular file, so creating it fails with "Not a directory".
    const Outcome outcome = run(portal().string(), cell().string(), (dir_ / "plain-file" / "out").string());
    EXPECT_EQ(outcome.status, 1);
    // The error follows both run headers, so the output root is made only after the second header
    // is printed.
    EXPECT_EQ(outcome.stderr_text, banner() + baking + "Error: Not a directory (os error 20)\n");
}

TEST_F(CheckTest, RunFileThatCannotBeWrittenStopsWithItsPath) {
    QM_NEEDS_POSIX_SHELL();
    write(tiny_world({}));
    // 0xA3AE is the square's first landblock, so run 1's first write meets the directory.
    fs::create_directories(out() / "run1" / "0xA3AE.scenery.jsonl");  // a directory where the file goes
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.stderr_text, banner() + baking + "Error: write " +
                                       (out() / "run1" / "0xA3AE.scenery.jsonl").string() +
                                       "\n\nCaused by:\n    Is a directory (os error 21)\n");
    // The check stops at that failure: run 2 writes nothing.
    EXPECT_FALSE(fs::exists(out() / "run2" / "0xA3AE.scenery.jsonl"));
}

TEST_F(CheckTest, EmptyOutputVariableMeansTheWorkingDirectory) {
    QM_NEEDS_POSIX_SHELL();
    write(tiny_world({}));
    const fs::path cwd = dir_ / "cwd";
    fs::create_directories(cwd);
    const fs::path previous = fs::current_path();
    // The child inherits this working directory through std::system.
    fs::current_path(cwd);
    const Outcome outcome = run(portal().string(), cell().string(), std::string());
    // Restored before any EXPECT, and before TearDown removes the folder the process would
    // otherwise still stand in.
    fs::current_path(previous);
    EXPECT_EQ(outcome.status, 0) << outcome.stderr_text;
    EXPECT_TRUE(fs::exists(cwd / "run1" / "0xA9B4.scenery.jsonl"));
    // Checks the square's centre in run 1 and its last corner in run 2, both under the working
    // directory.
    EXPECT_TRUE(fs::exists(cwd / "run2" / "0xAFBA.scenery.jsonl"));
}

// The placements of the demo world are pinned in each math mode: any change
// of the baker, the line format, the portable functions or the demo world
// shows up here as a deliberate change of the golden values.
TEST_F(CheckTest, DemoWorldMatchesTheGoldenDigestOfEachMathMode) {
    QM_NEEDS_POSIX_SHELL();
    write(quillmere_worldgen::build_world(quillmere_worldgen::Profile::demo, 1));
    const auto golden = test_world::golden();
    struct Case {
        std::string variables;
        std::string prefix;  // of the golden keys
    };
    // No variable and "platform" are held to the same unprefixed keys, so platform mode is the
    // default.
    for (const Case& c : {Case{"", ""}, Case{"QUILLMERE_MATH=platform", ""}, Case{"QUILLMERE_MATH=portable", "portable-"}}) {
        SCOPED_TRACE(c.variables);
        // Removing the output leaves run 1 with only this case's files.
        fs::remove_all(out());
        const Outcome outcome = run(c.variables);
        ASSERT_EQ(outcome.status, 0) << outcome.stderr_text;
        const std::string all = run1_text();
        // The golden values are compared as text, so the count is turned into a decimal string.
        EXPECT_EQ(std::to_string(std::count(all.begin(), all.end(), '\n')), golden.at(c.prefix + "placements"));
        EXPECT_EQ(sha256_hex(all), golden.at(c.prefix + "sha256"));
    }
}

// A C library that rounds its sines, cosines, arctangents and powers one
// unit in the last place differently changes what platform mode bakes and
// nothing of what portable mode bakes.
TEST_F(CheckTest, PortableModeDoesNotReachTheCLibrarysMath) {
    QM_NEEDS_POSIX_SHELL();
#ifndef QUILLMERE_MATH_STAND_IN
    // Without the replacement math library there is nothing to preload, so the test is skipped.
    GTEST_SKIP() << "no stand-in math library in a sanitized build";
#else
    write(quillmere_worldgen::build_world(quillmere_worldgen::Profile::demo, 1));
    const auto golden = test_world::golden();
    // LD_PRELOAD makes the dynamic linker load this library first, so its math functions take the
    // place of the C library's in the child.
    const std::string preload = "LD_PRELOAD=" + quote(QUILLMERE_MATH_STAND_IN);

    ASSERT_EQ(run(preload + " QUILLMERE_MATH=portable").status, 0);
    EXPECT_EQ(sha256_hex(run1_text()), golden.at("portable-sha256"));

    fs::remove_all(out());
    ASSERT_EQ(run(preload + " QUILLMERE_MATH=platform").status, 0);
    // A different digest in platform mode shows the preload really reached the child's math, so
    // the equal portable digest above means something.
    EXPECT_NE(sha256_hex(run1_text()), golden.at("sha256"));
#endif
}

TEST_F(CheckTest, AnUnknownMathModeIsAnErrorBeforeAnythingElse) {
    QM_NEEDS_POSIX_SHELL();
    const Outcome outcome = run("QUILLMERE_MATH=exact");
    EXPECT_EQ(outcome.status, 1);
    // The mode is rejected before the banner: nothing else is printed and no output root is made.
    EXPECT_EQ(outcome.stderr_text,
              "Error: unknown math mode 'exact' (QUILLMERE_MATH): give platform or portable\n");
    EXPECT_FALSE(fs::exists(out()));
}
