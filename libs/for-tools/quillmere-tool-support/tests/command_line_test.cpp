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
    std::optional<int> status;
    std::string stdout_text;
    std::string stderr_text;
};

// The options of a tool that reads a world and bakes it.
struct WorldTool {
    CLI::App app{"Reads a world.", "scenery-tool"};
    ArchivePaths archives;
    std::string landblocks = "all";
    std::optional<std::string> math;

    WorldTool() {
        add_world_options(app, archives, landblocks);
        add_math_option(app, math);
    }

    Parsed parse(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "scenery-tool");
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const auto status = parse_command_line(app, static_cast<int>(argv.size()), argv.data());
        Parsed parsed{status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
        return parsed;
    }
};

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
    for (const auto& c : cases) EXPECT_EQ(without_ansi_escapes(c.text), c.expected) << c.text;
}

TEST(CommandLine, VersionLineNamesTheToolAndTheProjectVersion) {
    const CLI::App app{"Bakes.", "scenery-bake"};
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
    EXPECT_EQ(helped.stdout_text, help.app.help());
    for (const char* option : {"--portal", "--cell", "--landblocks", "--math", "--version", "--help"}) {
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
    const std::vector<Case> cases = {
        {{"--colour"}, "Error: The following argument was not expected: --colour\n"},
        {{"stray", "words"}, "Error: The following arguments were not expected: words stray\n"},
        {{"--portal"}, "Error: --portal: 1 required TEXT missing\n"},
    };
    for (const auto& c : cases) {
        WorldTool tool;
        const auto parsed = tool.parse(c.arguments);
        EXPECT_EQ(parsed.status, exit_usage) << c.arguments.front();
        EXPECT_EQ(parsed.stdout_text, "") << c.arguments.front();
        EXPECT_EQ(parsed.stderr_text, c.error + hint) << c.arguments.front();
    }
}

TEST(CommandLine, UsageErrorPrintsTheReportAndTheHint) {
    const CLI::App app{"Reads a world.", "scenery-tool"};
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
    print_report("\x1b[1mError:\x1b[0m the cell archive is short\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: the cell archive is short\n");
}
