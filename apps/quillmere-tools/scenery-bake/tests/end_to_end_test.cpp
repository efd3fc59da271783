// Runs the real scenery-bake as a child process on the demo world.

#include "baking_the_demo_world.hpp"

#include <quillmere/test_support/damaged_copy.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/crowded_world.hpp>

#include <quillmere/scenery_format/manifest.hpp>

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/scenery_format/landblock_file.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/world/world.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;
using test_world::Outcome;
using test_world::quote;

namespace {

using scenery_bake_test::bake;

// Whether the record is absent or reads and decodes whole: not damaged.
template <typename Record>
bool absent_or_whole(const quillmere_dat::DatDatabase& archive, std::uint32_t id) {
    // A NotFound error means the record is absent, which counts as not damaged; any other read
    // error counts as damaged.
    auto bytes = archive.get_file(id);
    if (!bytes) return bytes.error().get_if<quillmere_dat::error::DatError::NotFound>() != nullptr;
    quillmere_dat::utils::ByteReader reader(*bytes);
    // A record that reads but fails to unpack is damaged too.
    return Record::unpack(reader).has_value();
}

// The demo world's archives. Its square holds a cut terrain record, a cut
// objects record and a cut scene, reported and accepted here (see the damage
// tests).
std::string archives() { return scenery_bake_test::demo_archives() + " --accept-damaged"; }

// An earlier run's leftovers are removed so each test starts from nothing. The path is not
// created: some tests create it, and others leave that to the tool.
fs::path fresh(const std::string& name) {
    const fs::path path = test_world::scratch() / name;
    fs::remove_all(path);
    return path;
}

// Every file of `directory`, in file-name order, concatenated: what
// `cat DIR/*.scenery.jsonl` gives.
std::string concatenated(const fs::path& directory, std::size_t* count = nullptr) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
    // directory_iterator gives no particular order. The names carry four uppercase hex digits, so
    // sorting by name gives landblock order, the order the digest covers.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const auto& file : files) all += test_world::slurp(file);
    // The count is optional; tests that check how many files were written pass it.
    if (count != nullptr) *count = files.size();
    return all;
}

// What scenery-bake reports about the demo square's three damaged records:
// two landblocks' own, and a scene cut short that most of them use.
const std::string square_damage =
    "scenery-bake: 2 of 169 landblocks could not be read:\n"
    "  A7B2: 0xA7B2FFFF: failed to fill whole buffer, while parsing field 'height' in CellLandblock\n"
    "  A8B3: 0xA8B3FFFE: failed to fill whole buffer, while parsing field 'model_id' in BuildInfo, while parsing "
    "field 'buildings' in LandblockInfo\n"
    "scenery-bake: 1 portal record could not be read, used by 128 of 169 landblocks:\n"
    "  0x12000FFE scene, used by 128 landblocks (A3AF, A3B0, A3B1, A3B2, A3B3 and 123 more): failed to fill whole "
    "buffer\n"
    "scenery-bake: a landblock whose terrain could not be read is left empty, one whose objects could not be read "
    "is baked without buildings; a scene that could not be read places nothing, a model that could not be read has "
    "no mesh (its objects are dropped, its buildings have no footprint, a setup is made of its other parts); "
    "--accept-damaged accepts that and exits 0\n";

// Every usage error (exit 2) ends with this hint; the failures that exit 1 in the tests below have
// none.
const std::string usage_hint = "Run '" + std::string("scenery-bake") + " --help' for the options.\n";

}  // namespace

// The same digest for 1, 2 and 5 threads shows the output does not depend on the thread count. The
// child's stderr is a pipe, so it holds only the damage summary.
TEST(SceneryBake, DigestOfTheCheckSquareIsTheGoldenDigestForAnyThreadCount) {
    QM_NEEDS_POSIX_SHELL();
    const std::string expected = test_world::golden().at("sha256") + "\n";
    for (const char* threads : {"1", "2", "5"}) {
        const Outcome outcome = bake(archives() + " --landblocks A3AE-AFBA --digest --threads " + threads);
        EXPECT_EQ(outcome.status, 0) << outcome.stderr_text;
        EXPECT_EQ(outcome.stdout_text, expected) << threads;
        EXPECT_EQ(outcome.stderr_text, square_damage) << "no progress bar without a terminal";
    }
}

// The cases show that the option beats the environment, that the environment applies alone, and
// that an unknown value in the environment is harmless when the option overrides it.
TEST(SceneryBake, TheMathModeComesFromTheCommandLineElseTheEnvironment) {
    QM_NEEDS_POSIX_SHELL();
    const auto golden = test_world::golden();
    struct Case {
        std::string environment;
        std::string option;
        std::string digest;
    };
    const std::vector<Case> cases = {
        {"", "", golden.at("sha256")},
        {"", "--math portable", golden.at("portable-sha256")},
        {"QUILLMERE_MATH=portable", "", golden.at("portable-sha256")},
        {"QUILLMERE_MATH=portable", "--math platform", golden.at("sha256")},
        {"QUILLMERE_MATH=exact", "--math portable", golden.at("portable-sha256")},
    };
    for (const auto& c : cases) {
        const Outcome outcome = test_world::run_command(c.environment + " " + quote(SCENERY_BAKE_EXE) + " " +
                                                        archives() + " --landblocks A3AE-AFBA --digest " + c.option);
        EXPECT_EQ(outcome.status, 0) << c.environment << " " << c.option << ": " << outcome.stderr_text;
        EXPECT_EQ(outcome.stdout_text, c.digest + "\n") << c.environment << " " << c.option;
    }
    // --landblocks is left out here: the mode is checked before the selection, so the default
    // selection fails just the same.
    const Outcome unknown = test_world::run_command("QUILLMERE_MATH=exact " + quote(SCENERY_BAKE_EXE) + " " +
                                                    archives() + " --digest");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.stderr_text,
              "Error: unknown math mode 'exact' (QUILLMERE_MATH): give platform or portable\n" + usage_hint);
}

TEST(SceneryBake, DirectoryFileAndStandardOutputHoldTheBytesTheDigestCovers) {
    QM_NEEDS_POSIX_SHELL();
    // The four bakes use 2, 1, 3 and the default number of threads, so the byte-for-byte
    // comparisons also cover thread counts.
    const Outcome digest = bake(archives() + " --digest --threads 2");
    ASSERT_EQ(digest.status, 0) << digest.stderr_text;

    const fs::path directory = fresh("e2e-directory") / "world";
    const Outcome files = bake(archives() + " --threads 1 --out " + quote(directory.string()));
    ASSERT_EQ(files.status, 0) << files.stderr_text;
    std::size_t count = 0;
    const std::string all = concatenated(directory, &count);
    // The default selection covers more than the 169 landblocks of the check square.
    EXPECT_GT(count, 169U);

    const fs::path one_file = fresh("e2e-file") / "world.jsonl";
    ASSERT_EQ(bake(archives() + " --threads 3 --out " + quote(one_file.string())).status, 0);
    EXPECT_EQ(test_world::slurp(one_file), all);

    const Outcome piped = bake(archives() + " --out -");
    ASSERT_EQ(piped.status, 0);
    EXPECT_EQ(piped.stdout_text, all);

    // The digest printed is what sha256sum says of the files concatenated.
    const Outcome sum =
        test_world::run_command("cat " + quote(directory.string()) + "/*.scenery.jsonl | sha256sum | cut -d' ' -f1");
    // This ties the digest's definition to the concatenated files rather than to any one bake's
    // internal state.
    EXPECT_EQ(sum.stdout_text, digest.stdout_text);
}

TEST(SceneryBake, ListsAndRectanglesWriteOneFilePerLandblockNamedOrNot) {
    QM_NEEDS_POSIX_SHELL();
    // A listed landblock without a terrain file still gets its empty file;
    // a landblock listed twice is baked once.
    const fs::path directory = fresh("e2e-list");
    // 0xa9b4 repeats A9B4 with a prefix and lowercase digits, so three landblocks remain. A5B0 has
    // no terrain, so its file is empty.
    const Outcome outcome =
        bake(archives() + " --landblocks A9B4,A5B0,0xa9b4,A3AE --out " + quote(directory.string()));
    ASSERT_EQ(outcome.status, 0) << outcome.stderr_text;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0xA3AE.scenery.jsonl", "0xA5B0.scenery.jsonl",
                                               "0xA9B4.scenery.jsonl"}));
    EXPECT_EQ(fs::file_size(directory / "0xA5B0.scenery.jsonl"), 0U);
    EXPECT_GT(fs::file_size(directory / "0xA9B4.scenery.jsonl"), 0U);
}

TEST(SceneryBake, BadArgumentsAreUsageErrors) {
    QM_NEEDS_POSIX_SHELL();
    struct Case {
        std::string arguments;
        std::string error;
    };
    // Each case must exit 2, print exactly its message plus the usage hint, and write nothing to
    // standard output.
    const std::vector<Case> cases = {
        {"--digest --landblocks A3AE-XYZ",
         "Error: invalid landblocks 'A3AE-XYZ'\n\nCaused by:\n"
         "    'XYZ' is not a landblock id: expected 4 hexadecimal digits, e.g. A9B4\n"},
        {"", "Error: nothing to do: give --out, --digest or --manifest\n"},
        {"--digest --threads 0", "Error: --threads: '0' is not a whole number from 1 to 1024\n"},
        {"--digest --threads abc", "Error: --threads: 'abc' is not a whole number from 1 to 1024\n"},
        {"--digest --out x", "Error: --out excludes --digest\n"},
        {"--digest --colour", "Error: unknown option '--colour'\n"},
        {"--digest --math exact", "Error: unknown math mode 'exact' (--math): give platform or portable\n"},
        {"--manifest - --digest",
         "Error: --manifest - and --digest would both write to standard output: give the manifest a file name\n"},
        {"--manifest - --out -",
         "Error: --manifest - and --out - would both write to standard output: give the manifest a file name\n"},
        {"--out --", "Error: --out needs a value; '--' is not one (for a file so named, write ./--)\n"},
        {"--out --digest", "Error: --out needs a value; '--digest' is not one (for a file so named, write ./--digest)\n"},
        {"--bogus", "Error: unknown option '--bogus'\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = bake(archives() + " " + c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_EQ(outcome.stderr_text, c.error + usage_hint) << c.arguments;
        EXPECT_EQ(outcome.stdout_text, "") << c.arguments;
    }
    test_world::expect_help_and_version(SCENERY_BAKE_EXE, "scenery-bake", "--landblocks");
}

// These are failures (exit 1) after the arguments have parsed: no usage hint follows them.
TEST(SceneryBake, MissingArchivesAndUnwritableOutputFailBeforeBaking) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path missing = test_world::scratch() / "no-such.dat";
    const fs::path empty_folder = fresh("e2e-no-archives-here");
    fs::create_directories(empty_folder);
    struct Case {
        std::string arguments;
        std::string error;
    };
    const fs::path plain = test_world::scratch() / "plain-file";
    std::ofstream(plain) << "x";
    // The second case adds --verbose, which appends the "Caused by" chain to the same first line.
    const std::vector<Case> cases = {
        {"--portal " + quote(missing.string()) + " --cell " + quote(test_world::demo().cell.string()) + " --digest",
         "Error: " + missing.string() + " does not exist\n"},
        {"--portal " + quote(test_world::demo().portal.string()) + " --cell " + quote(missing.string()) +
             " --digest --verbose",
         "Error: " + missing.string() + " does not exist\n\nCaused by:\n    0: open cell\n    1: Failed to open file at " +
             missing.string() + ": No such file or directory (os error 2)\n"},
        {archives() + " --out " + quote((plain / "out").string()),
         "Error: create " + (plain / "out").string() + "\n\nCaused by:\n    Not a directory (os error 20)\n"},
        // A selection with no terrain bakes nothing: not an empty digest.
        {archives() + " --landblocks C0C0 --digest",
         "Error: none of the selected landblocks (C0C0) has terrain in " + test_world::demo().cell.string() +
             ": there is nothing to bake\n"},
        {archives() + " --out " + quote((plain / "out.jsonl").string()),
         "Error: create " + plain.string() + "\n\nCaused by:\n    Not a directory (os error 20)\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = bake(c.arguments);
        EXPECT_EQ(outcome.status, 1) << c.arguments;
        EXPECT_EQ(outcome.stderr_text, c.error) << c.arguments;
        EXPECT_EQ(outcome.stdout_text, "") << c.arguments;
    }

    // Without --world, --portal or a variable, the error names every place
    // the archive was looked for, the current folder first.
    const Outcome nowhere = test_world::run_command("cd " + quote(empty_folder.string()) + " && " +
                                                    quote(SCENERY_BAKE_EXE) + " --cell " +
                                                    quote(test_world::demo().cell.string()) + " --digest");
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_TRUE(nowhere.stderr_text.starts_with(
        "Error: no portal archive: give --world DIR, --portal PATH or set QUILLMERE_PORTAL_DAT\n\nCaused by:\n"
        "    client_portal.dat is in none of the places looked: " +
        (fs::canonical(empty_folder) / "client_portal.dat").string() + " (the current folder), "))
        << nowhere.stderr_text;

    // Output that cannot be written is a failure, the digest's too.
    for (const char* output : {"--digest", "--out -"}) {
        // Every write to /dev/full fails with ENOSPC, so even the single digest line fails and
        // exits 1.
        const Outcome full = bake(archives() + " --landblocks A9B3-A9B5 " + output + " >/dev/full");
        EXPECT_EQ(full.status, 1) << output;
        EXPECT_EQ(full.stderr_text,
                  "Error: write standard output\n\nCaused by:\n    No space left on device (os error 28)\n")
            << output;
    }

    // A landblock file that cannot be written stops the bake with its path.
    const fs::path directory = fresh("e2e-blocked");
    // A folder standing where a landblock file should go makes that write fail with EISDIR. A9B5
    // comes after A9B4 and is never written, so the bake stops at the failure.
    fs::create_directories(directory / "0xA9B4.scenery.jsonl");
    const Outcome blocked = bake(archives() + " --landblocks A9B3-A9B5 --out " + quote(directory.string()));
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.stderr_text, "Error: write " + (directory / "0xA9B4.scenery.jsonl").string() +
                                       "\n\nCaused by:\n    Is a directory (os error 21)\n");
    EXPECT_FALSE(fs::exists(directory / "0xA9B5.scenery.jsonl"));
}

TEST(SceneryBake, ShowsProgressOnATerminal) {
    QM_NEEDS_POSIX_SHELL();
    // script(1) runs the tool on a pseudo-terminal and copies what it shows.
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    const fs::path shown = test_world::scratch() / "terminal";
    const std::string command = quote(SCENERY_BAKE_EXE) + " " + archives() + " --landblocks A3AE-AFBA --digest";
    // script -q keeps script quiet, -e returns the child's exit status and -c runs the command.
    // What the terminal showed arrives on script's standard output.
    const Outcome outcome = test_world::run_command("script -qec " + quote(command) + " " + quote(shown.string()));
    ASSERT_EQ(outcome.status, 0);
    const std::string text = outcome.stdout_text;
    EXPECT_NE(text.find("scenery-bake: ["), std::string::npos) << text;
    // "/169 LBs" is the bar's count of landblocks out of the selection; the final line gives the
    // placement count of the golden set.
    EXPECT_NE(text.find("/169 LBs"), std::string::npos) << text;
    EXPECT_NE(text.find("scenery-bake: 169 LBs, " + test_world::golden().at("placements") + " placements in "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(test_world::golden().at("sha256")), std::string::npos) << text;

    // A failed bake erases the bar before it reports.
    const fs::path directory = fresh("terminal-blocked");
    // Blocking the last landblock of the square lets the bar appear before the write fails.
    fs::create_directories(directory / "0xAFBA.scenery.jsonl");
    const std::string failing = quote(SCENERY_BAKE_EXE) + " " + archives() + " --landblocks A3AE-AFBA --threads 1 --out " +
                                quote(directory.string());
    const Outcome failed = test_world::run_command("script -qec " + quote(failing) + " " + quote(shown.string()));
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.stdout_text.find("scenery-bake: ["), std::string::npos) << failed.stdout_text;
    // The carriage return and erase-line sequence right before "Error:" is how the bar is wiped
    // from the line.
    EXPECT_NE(failed.stdout_text.find("\r\x1b[KError: write "), std::string::npos) << failed.stdout_text;

    // Lines on the terminal get no bar to mix with.
    const std::string lines = quote(SCENERY_BAKE_EXE) + " " + archives() + " --landblocks A9B4 --out -";
    const Outcome plain = test_world::run_command("script -qec " + quote(lines) + " " + quote(shown.string()));
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(plain.stdout_text.starts_with("{")) << plain.stdout_text.substr(0, 80);
    EXPECT_EQ(plain.stdout_text.find("scenery-bake: ["), std::string::npos);
}

// A landblock whose 81 vertices each grow 1,000 one-point objects: 62,000 of
// the 81,000 are placed, each tested against every footprint before it. The
// bytes are those the baker gave when it scanned every earlier footprint in
// turn; the heights are flat and no object turns or scales, so no math
// library can change them.
TEST(SceneryBake, ACrowdedLandblockBakesToTheBytesOfAFullScan) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = fresh("crowded-points");
    fs::create_directories(folder);
    // The generated world is written to the folder under the fixed archive names used just below.
    ASSERT_TRUE(quillmere_worldgen::build_crowded_world(quillmere_worldgen::Crowd::points, 1000, 1).write(folder));
    const fs::path out = fresh("crowded.jsonl");
    const Outcome outcome = bake("--portal " + quote((folder / quillmere_worldgen::portal_file_name).string()) +
                                 " --cell " + quote((folder / quillmere_worldgen::cell_file_name).string()) +
                                 " --landblocks A9B4 --out " + quote(out.string()));
    ASSERT_EQ(outcome.status, 0) << outcome.stderr_text;
    const std::string lines = test_world::slurp(out);
    // Each placed object is one line, so the newline count is the placement count.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 62000);
    EXPECT_EQ(quillmere_test_support::sha256_hex(lines),
              "98dc58038293eb7db2628bf5d4bbac9a88aefba4724ed45b27bdb911e54b362a");
}

// A record that is there but cannot be read is not the same as one that is
// absent: the bake reports it, still writes every landblock, and fails
// unless told to accept it.
TEST(SceneryBake, DamagedRecordsAreReportedAndFailTheBakeUnlessAccepted) {
    QM_NEEDS_POSIX_SHELL();
    const std::string demo = "--portal " + quote(test_world::demo().portal.string()) + " --cell " +
                             quote(test_world::demo().cell.string());
    // Without --accept-damaged the run exits 1, yet the digest still matches the golden one,
    // because the damage only changes the exit status.
    const Outcome refused = bake(demo + " --landblocks A3AE-AFBA --digest");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.stderr_text, square_damage);
    EXPECT_EQ(refused.stdout_text, test_world::golden().at("sha256") + "\n") << "the output is still whole";

    // Most of the square uses the cut scene; A9B5 uses no damaged record.
    const Outcome healthy = bake(demo + " --landblocks A9B5 --digest");
    EXPECT_EQ(healthy.status, 0);
    EXPECT_EQ(healthy.stderr_text, "");
}

// A landblock's objects whose block chain comes back on itself: reported as
// damage, and baked from the bytes the chain gives, as the library bakes
// them for the check.
TEST(SceneryBake, ARecordWhoseChainComesBackIsReportedAndBakedAsRead) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path cell = test_world::scratch() / "looped" / "client_cell_1.dat";
    fs::create_directories(cell.parent_path());
    // The id ends in FFFE, the same suffix as the objects record A8B3 in the square's damage
    // report.
    quillmere_test_support::write_looped_copy(test_world::demo().cell, cell, 0xA3AEFFFE);
    const std::string archives =
        "--portal " + quote(test_world::demo().portal.string()) + " --cell " + quote(cell.string());

    const Outcome refused = bake(archives + " --landblocks A3AE --out -");
    EXPECT_EQ(refused.status, 1);
    // Only the start of the message is fixed, because the block the chain loops back to is not
    // checked here.
    EXPECT_TRUE(refused.stderr_text.starts_with("scenery-bake: 1 of 1 landblock could not be read:\n"
                                                "  A3AE: 0xA3AEFFFE: Corruption detected: block chain of file "
                                                "A3AEFFFE comes back to block 0x"))
        << refused.stderr_text;

    const Outcome accepted = bake(archives + " --landblocks A3AE --accept-damaged --out -");
    EXPECT_EQ(accepted.status, 0);
    auto world = quillmere_world::World::open(test_world::demo().portal, cell);
    ASSERT_TRUE(world.has_value());
    quillmere_world::LandblockBaker baker(*world);
    // The baker is built without a math mode, as the tool is run without --math, so both bake the
    // record exactly as the library reads it.
    EXPECT_EQ(accepted.stdout_text, baker.lines(0xA3AE));
    EXPECT_EQ(refused.stdout_text, accepted.stdout_text) << "the output is whole either way";
}

// The cell archive cut short: the landblocks whose records can still be read
// come out byte for byte as from the whole archive.
TEST(SceneryBake, ATruncatedCellArchiveFailsAndKeepsWhatCanBeRead) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path cut = fresh("cut-cell.dat");
    {
        std::string bytes = test_world::slurp(test_world::demo().cell);
        // Cutting the archive at 100,000 bytes leaves some records whole and others beyond the end
        // of the file.
        bytes.resize(100'000);
        std::ofstream(cut, std::ios::binary) << bytes;
    }
    const std::string portal = "--portal " + quote(test_world::demo().portal.string());
    const Outcome refused = bake(portal + " --cell " + quote(cut.string()) + " --digest");
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.stderr_text.starts_with("scenery-bake: ")) << refused.stderr_text;
    EXPECT_NE(refused.stderr_text.find(" of 224 landblocks could not be read:\n  "), std::string::npos)
        << refused.stderr_text;
    // "... and" shows the report lists only the first landblocks and summarises the rest.
    EXPECT_NE(refused.stderr_text.find("  ... and "), std::string::npos) << "only the first few are listed";

    const fs::path damaged_out = fresh("cut-out");
    const fs::path whole_out = fresh("whole-out");
    const Outcome accepted =
        bake(portal + " --cell " + quote(cut.string()) + " --accept-damaged --out " + quote(damaged_out.string()));
    EXPECT_EQ(accepted.status, 0) << accepted.stderr_text;
    // Accepting changes only the exit status: the report on standard error is identical.
    EXPECT_EQ(accepted.stderr_text, refused.stderr_text);
    ASSERT_EQ(bake(archives() + " --out " + quote(whole_out.string())).status, 0);

    auto cell = quillmere_dat::DatDatabase::open(cut);
    ASSERT_TRUE(cell.has_value());
    std::size_t readable = 0;
    std::size_t unreadable = 0;
    // Every landblock still gets a file. Only those whose terrain and objects records are both
    // absent or whole must match the whole archive's bake byte for byte.
    for (const std::uint16_t landblock : quillmere_world::world_landblocks(*cell)) {
        const bool terrain_read = absent_or_whole<quillmere_dat::landblock::CellLandblock>(
            *cell, quillmere_dat::file_ids::landblock_terrain(landblock));
        const bool objects_read = absent_or_whole<quillmere_dat::landblock::LandblockInfo>(
            *cell, quillmere_dat::file_ids::landblock_objects(landblock));
        const std::string name = quillmere_scenery_format::landblock_file_name(landblock);
        ASSERT_TRUE(fs::exists(damaged_out / name)) << name;
        if (!terrain_read || !objects_read) {
            ++unreadable;
            continue;
        }
        ++readable;
        EXPECT_EQ(test_world::slurp(damaged_out / name), test_world::slurp(whole_out / name)) << name;
    }
    // Both bounds make sure the cut really leaves readable and unreadable landblocks, so the
    // comparison above is not vacuous.
    EXPECT_GT(readable, 50U);
    EXPECT_GT(unreadable, 5U);
}

// --world names the folder of both archives, and without it the current
// folder is where they are looked for first.
TEST(SceneryBake, TheWorldFolderOrTheCurrentFolderHoldsTheArchives) {
    QM_NEEDS_POSIX_SHELL();
    // This folder holds both demo archives under the names the tool looks for.
    const fs::path folder = test_world::demo().portal.parent_path();
    const std::string square = " --landblocks A3AE-AFBA --digest --accept-damaged";
    const std::string golden = test_world::golden().at("sha256") + "\n";
    const Outcome world = bake("--world " + quote(folder.string()) + square);
    EXPECT_EQ(world.status, 0) << world.stderr_text;
    EXPECT_EQ(world.stdout_text, golden);
    const Outcome here =
        test_world::run_command("cd " + quote(folder.string()) + " && " + quote(SCENERY_BAKE_EXE) + square);
    EXPECT_EQ(here.status, 0) << here.stderr_text;
    EXPECT_EQ(here.stdout_text, golden);

    const fs::path not_a_world = fresh("e2e-not-a-world");
    fs::create_directories(not_a_world);
    // The folder holds neither archive, and the portal archive is the one named as missing.
    const Outcome empty = bake("--world " + quote(not_a_world.string()) + square);
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.stderr_text, "Error: " + (not_a_world / "client_portal.dat").string() + " does not exist\n");
}

TEST(SceneryBake, PrintsItsVersion) {
    QM_NEEDS_POSIX_SHELL();
    const Outcome version = bake("--version");
    EXPECT_EQ(version.status, 0);
    // QUILLMERE_VERSION is spliced into the literal by string concatenation at compile time.
    EXPECT_EQ(version.stdout_text, "scenery-bake " QUILLMERE_VERSION "\n");
}

TEST(SceneryBake, ArchivesThatCannotBeTheWorldAreErrors) {
    QM_NEEDS_POSIX_SHELL();
    // The portal file given as the cell archive holds no landblock terrain, and the message
    // suggests the mix-up.
    const Outcome portal_twice = bake("--portal " + quote(test_world::demo().portal.string()) + " --cell " +
                                      quote(test_world::demo().portal.string()) + " --digest");
    EXPECT_EQ(portal_twice.status, 1);
    EXPECT_EQ(portal_twice.stderr_text,
              "Error: " + test_world::demo().portal.string() + " holds no landblock terrain: is it the cell archive?\n");
    EXPECT_EQ(portal_twice.stdout_text, "");

    // The two archives the wrong way round.
    const Outcome swapped = bake("--portal " + quote(test_world::demo().cell.string()) + " --cell " +
                                 quote(test_world::demo().portal.string()) + " --digest");
    EXPECT_EQ(swapped.status, 1);
    EXPECT_EQ(swapped.stderr_text,
              "Error: " + test_world::demo().cell.string() + " holds no region: is it the portal archive?\n");

    // A file too short to be an archive is said so in one sentence; with
    // --verbose the decoder's report follows, its bold kept only on a
    // terminal.
    const fs::path stub = fresh("stub-portal.dat");
    std::ofstream(stub) << "too short";
    const std::string stub_world =
        "--portal " + quote(stub.string()) + " --cell " + quote(test_world::demo().cell.string()) + " --digest";
    const Outcome cut = bake(stub_world);
    EXPECT_EQ(cut.status, 1);
    // "too short" is 9 bytes, below the 400 an archive's header needs.
    EXPECT_EQ(cut.stderr_text, "Error: " + stub.string() + " is 9 bytes; an archive's header alone is 400\n");
    const Outcome verbose = bake(stub_world + " --verbose");
    EXPECT_EQ(verbose.status, 1);
    EXPECT_TRUE(verbose.stderr_text.starts_with(cut.stderr_text + "\nCaused by:\n")) << verbose.stderr_text;
    EXPECT_NE(verbose.stderr_text.find("While parsing field"), std::string::npos) << verbose.stderr_text;
    // The child's stderr is not a terminal, so the verbose report carries no escape codes.
    EXPECT_EQ(verbose.stderr_text.find('\x1b'), std::string::npos) << verbose.stderr_text;

    // A path in the tool's variable is meant: it is not skipped when missing.
    const Outcome typo = test_world::run_command("QUILLMERE_PORTAL_DAT=typo.dat " + quote(SCENERY_BAKE_EXE) +
                                                 " --cell " + quote(test_world::demo().cell.string()) + " --digest");
    EXPECT_EQ(typo.status, 1);
    EXPECT_EQ(typo.stderr_text, "Error: typo.dat does not exist\n");
}

// A folder of an earlier bake is not mixed into: refused, or emptied of its
// landblock files with --replace.
TEST(SceneryBake, AFolderOfAnEarlierBakeIsRefusedOrReplaced) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = fresh("e2e-earlier");
    // A2AD-B0BB spans 0xA2..0xB0 by 0xAD..0xBB: 15 by 15, so 225 files. The later square A3AE-AFBA
    // is 13 by 13, so 169.
    ASSERT_EQ(bake(archives() + " --landblocks A2AD-B0BB --out " + quote(folder.string())).status, 0);
    std::size_t files = 0;
    concatenated(folder, &files);
    ASSERT_EQ(files, 225U);
    // A file that is not a landblock file shows that --replace removes only the landblock files.
    std::ofstream(folder / "notes.txt") << "kept";

    const Outcome refused = bake(archives() + " --landblocks A3AE-AFBA --out " + quote(folder.string()));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.stderr_text, "Error: " + folder.string() +
                                       " already holds 225 landblock files: give --replace to remove them first, "
                                       "or another folder\n");

    // With --replace the 225 old files go, and only the square's 169 are written.
    const Outcome replaced = bake(archives() + " --landblocks A3AE-AFBA --replace --out " + quote(folder.string()));
    EXPECT_EQ(replaced.status, 0) << replaced.stderr_text;
    // The note is removed so the concatenation covers only the landblock files, which must match
    // the golden digest.
    fs::remove(folder / "notes.txt");
    EXPECT_EQ(quillmere_test_support::sha256_hex(concatenated(folder, &files)), test_world::golden().at("sha256"));
    EXPECT_EQ(files, 169U);
}

TEST(SceneryBake, OutIsAFolderAJsonlFileOrStandardOutput) {
    QM_NEEDS_POSIX_SHELL();
    // Each name ends in another file's extension: refused as a usage error, and nothing is
    // created.
    for (const char* name : {"e2e-out.txt", "e2e-out.json", "e2e-out.svg"}) {
        const fs::path text = fresh(name);
        const Outcome refused = bake(archives() + " --landblocks A9B4 --out " + quote(text.string()));
        EXPECT_EQ(refused.status, 2) << name;
        EXPECT_EQ(refused.stderr_text, "Error: --out " + text.string() +
                                           ": give a folder (end the name with / for a folder so named), a file "
                                           "name ending in .jsonl, or - for standard output\n" +
                                           usage_hint);
        EXPECT_FALSE(fs::exists(text)) << name;
    }

    // A new folder may have a dot in its name; a separator at the end makes
    // any name a folder.
    for (const std::string name : {"bake.v2", "e2e-named.json/"}) {
        // Cutting the name at '/' gives the folder that is cleared first and then checked for the
        // landblock file.
        const fs::path folder = fresh(name.substr(0, name.find('/')));
        const Outcome made = bake(archives() + " --landblocks A9B4 --out " + quote(test_world::scratch().string() + "/" + name));
        EXPECT_EQ(made.status, 0) << name << ": " << made.stderr_text;
        EXPECT_TRUE(fs::exists(folder / "0xA9B4.scenery.jsonl")) << name;
    }

    // An existing folder is a folder whatever its name.
    const fs::path dotted = fresh("e2e-folder.d");
    fs::create_directories(dotted);
    EXPECT_EQ(bake(archives() + " --landblocks A9B4 --out " + quote(dotted.string())).status, 0);
    EXPECT_TRUE(fs::exists(dotted / "0xA9B4.scenery.jsonl"));
}

// Files over the size limit fail part way: the tool fails and leaves neither
// the file nor its temporary behind.
TEST(SceneryBake, AFailedWriteLeavesNoFile) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = fresh("e2e-limited");
    fs::create_directories(folder);
    // Ignoring SIGXFSZ makes an oversized write fail with EFBIG (os error 27) instead of killing
    // the process. ulimit -f caps the file size well below the square's output.
    const std::string limited = "trap '' XFSZ; ulimit -f 8; ";
    const Outcome file = test_world::run_command(limited + quote(SCENERY_BAKE_EXE) + " " + archives() +
                                                 " --landblocks A3AE-AFBA --out " +
                                                 quote((folder / "all.jsonl").string()));
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.stderr_text, "Error: write " + (folder / "all.jsonl").string() +
                                    "\n\nCaused by:\n    File too large (os error 27)\n");
    // An empty folder shows that neither all.jsonl nor a temporary file beside it was left behind.
    EXPECT_TRUE(fs::is_empty(folder)) << "no file, no temporary file";
}

// The manifest holds each landblock's lines and SHA-256 as the files hold
// them, and ends in the digest --digest prints; written alone or beside any
// other output, it is the same, and it is the manifest of the folder.
TEST(SceneryBake, TheManifestDescribesEachLandblocksFileAndEndsInTheDigest) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path root = fresh("e2e-manifest");
    const std::string square = archives() + " --landblocks A3AE-AFBA";
    // The same manifest is written three ways: beside the digest, beside a folder, and alone. The
    // "deeper" path shows that missing parent folders are created.
    const Outcome with_digest = bake(square + " --digest --manifest " + quote((root / "digest.manifest").string()));
    ASSERT_EQ(with_digest.status, 0) << with_digest.stderr_text;
    EXPECT_EQ(with_digest.stdout_text, test_world::golden().at("sha256") + "\n");
    const Outcome with_folder = bake(square + " --threads 3 --out " + quote((root / "folder").string()) +
                                     " --manifest " + quote((root / "folder.manifest").string()));
    ASSERT_EQ(with_folder.status, 0) << with_folder.stderr_text;
    const Outcome alone = bake(square + " --threads 1 --manifest " + quote((root / "deeper" / "alone.manifest").string()));
    ASSERT_EQ(alone.status, 0) << alone.stderr_text;
    EXPECT_EQ(alone.stdout_text, "");

    const std::string text = test_world::slurp(root / "digest.manifest");
    EXPECT_EQ(test_world::slurp(root / "folder.manifest"), text);
    EXPECT_EQ(test_world::slurp(root / "deeper" / "alone.manifest"), text);
    const auto manifest = quillmere_scenery_format::parse_manifest(text, "manifest");
    ASSERT_TRUE(manifest.has_value()) << manifest.error().message();
    EXPECT_EQ(quillmere_scenery_format::hex(manifest->digest), test_world::golden().at("sha256"));
    ASSERT_EQ(manifest->entries.size(), 169U);
    std::size_t lines = 0;
    for (const auto& entry : manifest->entries) {
        const std::string file = test_world::slurp(root / "folder" / quillmere_scenery_format::landblock_file_name(entry.landblock));
        // A manifest entry counts lines as the file holds them, which is its count of newlines.
        EXPECT_EQ(entry.lines, static_cast<std::uint64_t>(std::count(file.begin(), file.end(), '\n')));
        EXPECT_EQ(quillmere_scenery_format::hex(entry.sha256), quillmere_test_support::sha256_hex(file));
        lines += entry.lines;
    }
    // The lines of all entries add up to the golden placement count.
    EXPECT_EQ(std::to_string(lines), test_world::golden().at("placements"));
    // The manifest starts with its header and then A3AE, the square's first landblock, so entries
    // are in landblock order.
    EXPECT_TRUE(text.starts_with("scenery-manifest 1\nA3AE "));

    quillmere_scenery_format::FileReader reader;
    // folder_manifest rebuilds the manifest from the written files; matching the bake's own text
    // ties it to the folder.
    const auto of_folder = quillmere_scenery_format::folder_manifest(root / "folder", reader);
    ASSERT_TRUE(of_folder.has_value());
    EXPECT_EQ(quillmere_scenery_format::manifest_text(*of_folder), text);

    // On standard output, alone or beside the files.
    const Outcome piped = bake(square + " --manifest -");
    ASSERT_EQ(piped.status, 0) << piped.stderr_text;
    EXPECT_EQ(piped.stdout_text, text);
    const Outcome piped_beside = bake(square + " --out " + quote((root / "beside").string()) + " --manifest -");
    ASSERT_EQ(piped_beside.status, 0) << piped_beside.stderr_text;
    EXPECT_EQ(piped_beside.stdout_text, text);

    // A manifest that cannot be written fails before the bake writes anything.
    const fs::path blocked = root / "blocked";
    // A folder where the manifest should go makes its write fail. That happens before the out
    // folder is created.
    fs::create_directories(blocked / "bake.manifest");
    const Outcome refused = bake(square + " --out " + quote((blocked / "out").string()) + " --manifest " +
                                 quote((blocked / "bake.manifest").string()));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.stderr_text, "Error: write " + (blocked / "bake.manifest").string() +
                                       "\n\nCaused by:\n    Is a directory (os error 21)\n");
    EXPECT_FALSE(fs::exists(blocked / "out"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(blocked)) ++entries;
    // The only entry left is the blocking folder itself.
    EXPECT_EQ(entries, 1U) << "no temporary file is left";
}
