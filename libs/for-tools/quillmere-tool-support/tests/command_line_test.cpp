// The tools' command-line conventions: what parsing returns and prints for
// help, version and bad options, usage errors found later, and reports
// without their terminal styling when standard error is not a terminal.

#include <quillmere/tool_support/command_line.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmere_tool_support;

namespace {

struct Parsed {
    // No status means parsing succeeded and the tool goes on; a value is the exit status to return
    // at once.
    std::optional<int> status;
    std::string stdout_text;
    std::string stderr_text;
};

// Parses `arguments` after the tool's name, capturing what is printed.
Parsed parse_arguments(CommandLine& app, std::vector<std::string> arguments) {
    // argv[0] is the tool's name, as a real command line gives it.
    arguments.insert(arguments.begin(), app.name());
    std::vector<char*> argv;
    // The pointers point into arguments, which lives until parsing is done.
    for (auto& argument : arguments) argv.push_back(argument.data());
    // Both streams are captured before parsing, so help, version and error text can be compared
    // exactly.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto status = parse_command_line(app, static_cast<int>(argv.size()), argv.data());
    return {status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

// The options of a tool that reads a world and bakes it.
struct WorldTool {
    CommandLine app{"Reads a world.", "scenery-tool"};
    ArchivePaths archives;
    // Stays all when --landblocks is not given.
    std::string landblocks = "all";
    std::optional<std::string> math;

    WorldTool() {
        // The options write straight into these fields during parsing.
        add_world_options(app, archives, landblocks);
        add_math_option(app, math);
    }

    Parsed parse(std::vector<std::string> arguments) { return parse_arguments(app, std::move(arguments)); }
};

// Follows every usage error of WorldTool's command line.
const std::string hint = "Run 'scenery-tool --help' for the options.\n";

}  // namespace

TEST(CommandLine, WithoutAnsiEscapesKeepsEverythingElse) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"plain text\n", "plain text\n"},
        {"\x1b[1mbold\x1b[0m and not", "bold and not"},
        {"\x1b[1;31mred\x1b[m", "red"},
        {"a\x1b[2Kb", "ab"},
        // Only ESC [ starts a sequence: a lone ESC, or one before anything
        // else, is kept.
        {"a\x1b" "b", "a\x1b" "b"},
        {"end\x1b", "end\x1b"},
        // A sequence cut off at the end is dropped whole.
        {"cut\x1b[12;3", "cut"},
        {"\x1b[", ""},
    };
    // Streamed with the input, so a failing case shows which text it was.
    for (const auto& c : cases) EXPECT_EQ(without_ansi_escapes(c.text), c.expected) << c.text;
}

TEST(CommandLine, VersionLineNamesTheToolAndTheProjectVersion) {
    const CommandLine app{"Bakes.", "scenery-bake"};
    // QUILLMERE_VERSION is a string literal, joined to the others at compile time.
    EXPECT_EQ(version_line(app), "scenery-bake " QUILLMERE_VERSION "\n");
}

TEST(CommandLine, ArgumentsThatParseLetTheToolGoOn) {
    WorldTool tool;
    const auto parsed =
        tool.parse({"--portal", "p.dat", "--cell", "c.dat", "--landblocks", "A9B4,A9B5", "--math", "portable"});
    EXPECT_EQ(parsed.status, std::nullopt);
    EXPECT_EQ(parsed.stdout_text, "");
    EXPECT_EQ(parsed.stderr_text, "");
    EXPECT_EQ(tool.archives.portal, std::filesystem::path("p.dat"));
    EXPECT_EQ(tool.archives.cell, std::filesystem::path("c.dat"));
    EXPECT_EQ(tool.landblocks, "A9B4,A9B5");
    EXPECT_EQ(tool.math, "portable");

    WorldTool defaults;
    // With no arguments, every field keeps the value set before parsing.
    EXPECT_EQ(defaults.parse({}).status, std::nullopt);
    EXPECT_EQ(defaults.archives.portal, std::nullopt);
    EXPECT_EQ(defaults.archives.cell, std::nullopt);
    EXPECT_EQ(defaults.landblocks, "all");
    EXPECT_EQ(defaults.math, std::nullopt);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndExitZero) {
    WorldTool help;
    const auto helped = help.parse({"--help"});
    EXPECT_EQ(helped.status, 0);
    // --version, --help and --verbose must appear although WorldTool does not add them directly.
    EXPECT_EQ(helped.stdout_text, help.app.help());
    for (const char* option : {"--world", "--portal", "--cell", "--landblocks", "--math", "--version", "--help", "--verbose"}) {
        EXPECT_NE(helped.stdout_text.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(helped.stderr_text, "");

    WorldTool version;
    const auto versioned = version.parse({"--version"});
    EXPECT_EQ(versioned.status, 0);
    EXPECT_EQ(versioned.stdout_text, "scenery-tool " QUILLMERE_VERSION "\n");
    EXPECT_EQ(versioned.stderr_text, "");
}

TEST(CommandLine, BadArgumentsAreUsageErrorsOnStandardError) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Stray words are listed last first. A value that starts with -- is refused, with a hint to
    // prefix ./ for a file so named.
    const std::vector<Case> cases = {
        {{"--colour"}, "Error: unknown option '--colour'\n"},
        {{"stray", "words"}, "Error: The following arguments were not expected: words stray\n"},
        {{"--portal"}, "Error: --portal: 1 required TEXT missing\n"},
        {{"--portal", "--cell", "c.dat"}, "Error: --portal needs a value; '--cell' is not one (for a file so named, write ./--cell)\n"},
        {{"--world"}, "Error: --world: 1 required TEXT missing\n"},
    };
    for (const auto& c : cases) {
        WorldTool tool;
        const auto parsed = tool.parse(c.arguments);
        // Every case exits with exit_usage, prints nothing on standard output, and ends with the
        // hint.
        EXPECT_EQ(parsed.status, exit_usage) << c.arguments.front();
        EXPECT_EQ(parsed.stdout_text, "") << c.arguments.front();
        EXPECT_EQ(parsed.stderr_text, c.error + hint) << c.arguments.front();
    }
}

// A tool with subcommands and a required option, as quillmere-dat and
// quillmere-mkworld have.
struct SubcommandTool {
    CommandLine app{"Looks inside.", "dat-tool"};
    std::string archive;
    std::string out;
    CommandLine* dump = nullptr;

    SubcommandTool() {
        // Without a subcommand, parsing fails with a usage error.
        app.require_subcommand();
        // Both subcommands bind their positional ARCHIVE to the same string.
        app.subcommand("info", "The header").option("ARCHIVE", archive, "").required();
        // Kept as a pointer because subcommand returns a reference.
        dump = &app.subcommand("dump", "A record");
        dump->option("ARCHIVE", archive, "").required();
        dump->option("--out", out, "").required();
    }

    Parsed parse(std::vector<std::string> arguments) { return parse_arguments(app, std::move(arguments)); }
};

// What the user mistyped is what they hear about, before anything they
// then seem to lack; a subcommand's errors point to its own --help.
TEST(CommandLine, UnknownArgumentsComeBeforeMissingOnesAndSubcommandsHaveTheirOwnHint) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::string top = "Run 'dat-tool --help' for the options.\n";
    const std::string dump = "Run 'dat-tool dump --help' for the options.\n";
    // An unknown subcommand is reported even with an argument after it, and an unknown option
    // inside dump is reported before its missing --out.
    const std::vector<Case> cases = {
        {{}, "Error: A subcommand is required\n" + top},
        {{"frob"}, "Error: unknown subcommand 'frob': give info or dump\n" + top},
        {{"frob", "x.dat"}, "Error: unknown subcommand 'frob': give info or dump\n" + top},
        {{"--bogus"}, "Error: unknown option '--bogus'\n" + top},
        {{"dump"}, "Error: ARCHIVE is required\n" + dump},
        {{"dump", "x.dat", "--bogus"}, "Error: unknown option '--bogus'\n" + dump},
        {{"dump", "x.dat", "--out", "--"}, "Error: --out needs a value; '--' is not one (for a file so named, write ./--)\n" + dump},
    };
    for (const auto& c : cases) {
        SubcommandTool tool;
        const auto parsed = tool.parse(c.arguments);
        // The first argument labels failures; the empty case has none.
        const std::string name = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(parsed.status, exit_usage) << name;
        EXPECT_EQ(parsed.stderr_text, c.error) << name;
    }

    // The same for a tool without subcommands whose --out is required.
    CommandLine app{"Writes.", "out-tool"};
    std::string out;
    app.option("--out", out, "").required();
    // The unknown option is reported, not the missing required --out.
    const auto parsed = parse_arguments(app, {"--bogus"});
    EXPECT_EQ(parsed.status, exit_usage);
    EXPECT_EQ(parsed.stderr_text,
              "Error: unknown option '--bogus'\nRun 'out-tool --help' for the options.\n");
}

TEST(CommandLine, UsageErrorAfterParsingPointsToTheChosenSubcommand) {
    SubcommandTool tool;
    // The parse succeeds, so the command line knows dump was chosen.
    ASSERT_EQ(tool.parse({"dump", "x.dat", "--out", "y"}).status, std::nullopt);
    testing::internal::CaptureStderr();
    // A usage error found after parsing gets the chosen subcommand's hint.
    EXPECT_EQ(usage_error(tool.app, ContextError("invalid id 'q'")), exit_usage);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: invalid id 'q'\nRun 'dat-tool dump --help' for the options.\n");
}

TEST(CommandLine, VerboseIsAcceptedEverywhereAndRemembered) {
    SubcommandTool tool;
    // --verbose after a subcommand's arguments is still accepted.
    ASSERT_EQ(tool.parse({"dump", "x.dat", "--out", "y", "--verbose"}).status, std::nullopt);
    EXPECT_TRUE(verbose_reports());
    SubcommandTool quiet;
    // The verbose state is shared across command lines: a parse without --verbose clears what the
    // previous one set.
    ASSERT_EQ(quiet.parse({"info", "x.dat"}).status, std::nullopt);
    EXPECT_FALSE(verbose_reports());
    WorldTool world;
    ASSERT_EQ(world.parse({"--verbose"}).status, std::nullopt);
    EXPECT_TRUE(verbose_reports());
    // Reset so later tests start without verbose reports.
    set_verbose_reports(false);
}

TEST(CommandLine, UsageErrorPrintsTheReportAndTheHint) {
    const CommandLine app{"Reads a world.", "scenery-tool"};
    // The wrapped error becomes the report's cause, printed under Caused by: with four spaces of
    // indent.
    const auto error = ContextError::wrap("invalid landblocks 'A9G4'",
                                          ContextError("'A9G4' is not a landblock id: expected 4 hexadecimal digits, e.g. A9B4"));
    testing::internal::CaptureStderr();
    const int status = usage_error(app, error);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, exit_usage);
    EXPECT_EQ(printed,
              "Error: invalid landblocks 'A9G4'\n"
              "\n"
              "Caused by:\n"
              "    'A9G4' is not a landblock id: expected 4 hexadecimal digits, e.g. A9B4\n" +
                  hint);
}

// Under the tests standard error is a file, as when it is redirected.
TEST(CommandLine, ReportsLoseTheirStylingOffATerminal) {
    testing::internal::CaptureStderr();
    // The bold escapes around Error: are removed because captured standard error is not a
    // terminal.
    print_report("\x1b[1mError:\x1b[0m the cell archive is short\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: the cell archive is short\n");
}
