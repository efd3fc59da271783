// The quillmere-mkworld command: seeds are whole numbers in range, and a
// failed write names the archive it could not write.

#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using test_world::quote;

namespace {

// A per-process folder name under the temp directory keeps parallel test processes apart, and
// removing it first means each test starts with the path absent, which the fs::exists checks below
// rely on.
fs::path scratch(const std::string& name) {
    const fs::path path = fs::temp_directory_path() / ("mkworld-cli-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(path);
    return path;
}

// Runs the built tool through the shell, with its path quoted.
test_world::Outcome mkworld(const std::string& arguments) {
    return test_world::run_command(quote(QUILLMERE_MKWORLD_EXE) + " " + arguments);
}

}  // namespace

TEST(MkworldCommand, RejectsSeedsThatAreNotWholeNumbersInRange) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path out = scratch("seeds");
    // Each seed breaks a different rule: a sign, 2^64 (one past the largest), a far larger number,
    // a trailing letter, a hex prefix, an empty argument (the shell turns '' into one) and a
    // fraction; a rejected seed must leave the out folder uncreated.
    for (const char* seed : {"-1", "18446744073709551616", "99999999999999999999999", "12x", "0x10", "''", "1.5"}) {
        const auto outcome = mkworld("--profile minimal --out " + quote(out.string()) + " --seed " + seed);
        EXPECT_EQ(outcome.status, 2) << seed;
        EXPECT_TRUE(outcome.stderr_text.starts_with("Error: ")) << outcome.stderr_text;
        EXPECT_NE(outcome.stderr_text.find("the seed must be a whole number from 0 to 18446744073709551615"),
                  std::string::npos)
            << seed << ": " << outcome.stderr_text;
        EXPECT_FALSE(fs::exists(out)) << seed;
    }
    // The largest value, 2^64 - 1, is accepted and the minimal world is written.
    const auto largest = mkworld("--profile minimal --out " + quote(out.string()) + " --seed 18446744073709551615");
    EXPECT_EQ(largest.status, 0) << largest.stderr_text;
    fs::remove_all(out);
}

// Usage errors follow the tools' convention: "Error: ..." and a hint on
// standard error, exit status 2, nothing written.
TEST(MkworldCommand, UsageErrorsExitWithStatusTwo) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path out = scratch("usage");
    struct Case {
        std::string arguments;
        std::string error;
    };
    // Each case pairs its arguments with the exact first line of standard error; the hint line is
    // the same for every case and is appended in the check.
    const std::vector<Case> cases = {
        {"", "Error: --out is required\n"},
        {"--bogus", "Error: unknown option '--bogus'\n"},
        {"--out " + quote(out.string()) + " --crowd points --sound", "Error: --crowd excludes --sound\n"},
        {"--out " + quote(out.string()) + " --colour", "Error: unknown option '--colour'\n"},
        {"--out " + quote(out.string()) + " --profile huge", "Error: --profile: huge not in {demo,minimal,large}\n"},
        {"--out " + quote(out.string()) + " --crowd heap",
         "Error: --crowd: heap not in {points,slivers,clusters,mixed}\n"},
        {"--out " + quote(out.string()) + " --crowd points --profile demo", "Error: --profile excludes --crowd\n"},
        {"--out " + quote(out.string()) + " --crowd points --objects 0",
         "Error: --objects: '0' is not a whole number from 1 to 100000\n"},
        {"--out " + quote(out.string()) + " --objects 50", "Error: --objects requires --crowd\n"},
    };
    for (const auto& c : cases) {
        const auto outcome = mkworld(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_EQ(outcome.stderr_text, c.error + "Run 'quillmere-mkworld --help' for the options.\n") << c.arguments;
        // Usage errors end the run before main looks at the folder, so none of them creates it.
        EXPECT_FALSE(fs::exists(out)) << c.arguments;
    }
    test_world::expect_help_and_version(QUILLMERE_MKWORLD_EXE, "quillmere-mkworld", "--profile");
    // The help says which records are damaged on purpose, and how to do without them.
    const auto help = mkworld("--help");
    for (const char* text : {"0xA7B2FFFF", "0xA8B3FFFE", "0x12000FFE", "--sound"}) {
        EXPECT_NE(help.stdout_text.find(text), std::string::npos) << text;
    }
}

// A crowded world: its one landblock's terrain, the region, the scene and
// its model.
TEST(MkworldCommand, WritesACrowdedWorld) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path out = scratch("crowded");
    // Seven slivers in landblock A9B4; the two counts match the summary line, the portal archive's
    // first and the cell archive's second.
    const auto outcome = mkworld("--crowd slivers --objects 7 --out " + quote(out.string()));
    EXPECT_EQ(outcome.status, 0) << outcome.stderr_text;
    EXPECT_NE(outcome.stderr_text.find("(3 files) and "), std::string::npos) << outcome.stderr_text;
    EXPECT_NE(outcome.stderr_text.find("(1 files)"), std::string::npos) << outcome.stderr_text;
    fs::remove_all(out);
}

TEST(MkworldCommand, AnArchiveThatCannotBeWrittenWholeIsNotLeftBehind) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path out = scratch("limited");
    fs::create_directories(out);
    // trap '' XFSZ makes the shell and the tool ignore the file-size signal, so going past the
    // ulimit -f cap fails the write with an error instead of killing the process; with no
    // --profile the demo world is built, and its portal archive outgrows the cap.
    const auto outcome =
        test_world::run_command("trap '' XFSZ; ulimit -f 8; " + quote(QUILLMERE_MKWORLD_EXE) + " --out " + quote(out.string()));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.stderr_text.rfind("Error: write " + (out / "client_portal.dat").string() + "\n\nCaused by:\n", 0),
              0U)
        << outcome.stderr_text;
    // The folder is left empty: the portal archive that could not be finished is not kept, and the
    // cell archive is never started.
    EXPECT_TRUE(fs::is_empty(out));
    fs::remove_all(out);
}

// A folder that cannot be made is reported like every tool's failures.
TEST(MkworldCommand, AFolderThatCannotBeMadeIsAnError) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path plain = scratch("plain-file");
    // A plain file where a parent folder is needed makes creating plain-file/world fail, and the
    // error must read exactly as every tool reports a failed create.
    std::ofstream(plain) << "x";
    const auto outcome = mkworld("--profile minimal --out " + quote((plain / "world").string()));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.stderr_text,
              "Error: create " + (plain / "world").string() + "\n\nCaused by:\n    Not a directory (os error 20)\n");
    fs::remove(plain);
}

TEST(MkworldCommand, AFailedWriteNamesTheArchive) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path out = scratch("blocked");
    // A folder where client_portal.dat should go makes its write fail; --replace is given because
    // the existence check would otherwise refuse the run first.
    fs::create_directories(out / "client_portal.dat");
    const auto outcome = mkworld("--profile minimal --replace --out " + quote(out.string()));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.stderr_text.rfind("Error: write " + (out / "client_portal.dat").string() + "\n\nCaused by:\n", 0),
              0U)
        << outcome.stderr_text;
    fs::remove_all(out);
}

// A folder that already holds a world is written over only with --replace.
TEST(MkworldCommand, AnExistingWorldIsReplacedOnlyWhenAsked) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path out = scratch("again");
    fs::remove_all(out);
    ASSERT_EQ(mkworld("--profile minimal --seed 1 --out " + quote(out.string())).status, 0);
    const std::string first = test_world::slurp(out / "client_cell_1.dat");
    // Seed 2 without --replace is refused with status 1, naming client_portal.dat because that
    // archive is checked first, and the cell archive keeps seed 1's bytes.
    const auto refused = mkworld("--profile minimal --seed 2 --out " + quote(out.string()));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.stderr_text, "Error: " + out.string() +
                                       " already holds a world (client_portal.dat): give --replace to write over it, "
                                       "or another folder\n");
    EXPECT_EQ(test_world::slurp(out / "client_cell_1.dat"), first);
    // With --replace the same run succeeds, and the cell archive's bytes now differ because the
    // seed differs.
    const auto replaced = mkworld("--profile minimal --seed 2 --replace --out " + quote(out.string()));
    EXPECT_EQ(replaced.status, 0) << replaced.stderr_text;
    EXPECT_NE(test_world::slurp(out / "client_cell_1.dat"), first);
    fs::remove_all(out);
}
