#pragma once

#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/open_world.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The command-line library, known here by name only: the tools define their
// options through CommandLine, and command_line.cpp alone includes the
// library, whose header costs every file that reads it seconds of compiling.
namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace quillmere_tool_support {

// Exit statuses of the tools: 0 done, 1 failed, 2 unusable arguments.
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;

// Why a tool's command stopped: the report, and whether the arguments are to
// blame (`usage`, reported with usage_error and exit_usage) rather than the
// work (exit_failure). A ContextError converts to a failure of the work, so
// QM_TRY and QM_TRY_CONTEXT propagate into it.
struct ToolFailure {
    ToolFailure(ContextError reason, bool arguments_to_blame = false)  // NOLINT: implicit
        : error(std::move(reason)), usage(arguments_to_blame) {}

    ContextError error;
    bool usage;
};

// One option or positional argument of a CommandLine: what a tool says of
// it beyond its name, value and help. Each call returns the option, so they
// chain.
class CommandOption {
public:
    explicit CommandOption(CLI::Option* option) noexcept : option_(option) {}

    CommandOption& required();
    // Its value before parsing shows in the help as its default.
    CommandOption& show_default();
    // What its value is called in the help ("KIND", "OLD_DIR NEW_DIR").
    CommandOption& value_name(const std::string& name);
    // It takes exactly `count` values, or from `least` to `most` (-1: no limit).
    CommandOption& values(int count);
    CommandOption& values(int least, int most);
    // Its value must be one of `choices`, or lie from `least` to `most`.
    CommandOption& one_of(const std::vector<std::string>& choices);
    CommandOption& within(double least, double most);
    // `problem` says what is wrong with a value, nothing when it is right;
    // `what` names the values it takes.
    CommandOption& check(std::function<std::string(std::string&)> problem, const std::string& what);
    CommandOption& excludes(const CommandOption& other);
    CommandOption& excludes(const std::string& other_name);
    CommandOption& needs(const CommandOption& other);
    // How many times it was given.
    [[nodiscard]] std::size_t count() const;

private:
    CLI::Option* option_;
};

// A tool's command line, or one of its subcommands: its options, positional
// arguments and subcommands, parsed by parse_command_line. A name starting
// with "-" is an option ("-o,--out" gives it a short name too); any other
// is a positional argument. Every value is parsed into the variable given,
// which must outlive the parse.
class CommandLine {
public:
    // The tool: what it does, and its name.
    CommandLine(const std::string& description, const std::string& name);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;
    ~CommandLine();

    CommandOption option(const std::string& name, std::string& value, const std::string& help);
    CommandOption option(const std::string& name, std::optional<std::string>& value, const std::string& help);
    CommandOption option(const std::string& name, std::vector<std::string>& values, const std::string& help);
    CommandOption option(const std::string& name, unsigned& value, const std::string& help);
    CommandOption option(const std::string& name, unsigned long& value, const std::string& help);
    CommandOption option(const std::string& name, unsigned long long& value, const std::string& help);
    CommandOption option(const std::string& name, double& value, const std::string& help);
    // A path, its text taken as UTF-8 on every system
    // (quillmere/system/utf8_paths.hpp).
    CommandOption path(const std::string& name, std::filesystem::path& path, const std::string& help);
    CommandOption path(const std::string& name, std::optional<std::filesystem::path>& path, const std::string& help);
    CommandOption flag(const std::string& name, bool& value, const std::string& help);

    // A subcommand, which lives as long as this command line.
    CommandLine& subcommand(const std::string& name, const std::string& description);
    // One subcommand must be given.
    void require_subcommand();
    // The text after the options in the help.
    void footer(const std::string& text);

    [[nodiscard]] const std::string& name() const;
    // After parsing: whether the command line chose this subcommand, and
    // how many times it gave the option called `option_name`.
    [[nodiscard]] bool chosen() const;
    [[nodiscard]] std::size_t count(const std::string& option_name) const;
    [[nodiscard]] std::string help() const;

    // The library's own parser, for command_line.cpp.
    [[nodiscard]] CLI::App& parser() noexcept { return *app_; }
    [[nodiscard]] const CLI::App& parser() const noexcept { return *app_; }

private:
    explicit CommandLine(CLI::App* subcommand) noexcept;

    std::unique_ptr<CLI::App> owned_;  // the tool's; a subcommand's belongs to its tool
    CLI::App* app_;
    std::vector<std::unique_ptr<CommandLine>> subcommands_;
};

// --world DIR, --portal PATH, --cell PATH and --landblocks SELECTION, shared
// by the tools that read a world.
void add_world_options(CommandLine& command_line, ArchivePaths& archives, std::string& landblocks);

// --math platform|portable, for the tools that bake.
void add_math_option(CommandLine& command_line, std::optional<std::string>& math);

// "{tool} {version}" and a line feed: the project's version.
[[nodiscard]] std::string version_line(const CommandLine& command_line);

// Adds --version, and --verbose to the tool and each subcommand, then parses
// the command line. Nothing when the tool should go on; otherwise the exit
// status: 0 after printing the help or the version on standard output,
// exit_usage after printing "Error: {problem}" and a hint on standard error.
// An option given another option for its value ("--out needs a value;
// '--digest' is not one ...") and an argument nothing took ("unknown option
// '--bogus'", "unknown subcommand '{word}': give {the subcommands}", or the
// parser's "The following argument was not expected: ...") are reported
// before anything missing. The hint names the --help of the subcommand
// chosen, if any.
[[nodiscard]] std::optional<int> parse_command_line(CommandLine& command_line, int argc, char** argv);

// Nothing when `text` is a whole number from `least` to `most`, in decimal
// digits alone; otherwise "'{text}' is not a whole number from {least} to
// {most}", for an option's check.
[[nodiscard]] std::string whole_number_problem(const std::string& text, std::uint64_t least, std::uint64_t most);

// Whether --verbose was given: reports that put a failure in one plain
// sentence then keep the reasons behind it.
[[nodiscard]] bool verbose_reports() noexcept;
void set_verbose_reports(bool on) noexcept;

// Writes an error report to standard error. Its ANSI styling (the bold of a
// decoder's backtrace) is kept only when standard error is a terminal.
void print_report(const std::string& report);

// The report of a failure for people: without --verbose, a decoder's
// backtrace is told on one line with no source locations, and a cause whose
// text the one before it already ends with is left out; with it, every
// reason as the libraries gave it.
[[nodiscard]] std::string report_for_people(const quillmere_common::ContextError& error);

// print_report(report_for_people(error)).
void print_error(const quillmere_common::ContextError& error);

// `text` without ANSI escape sequences (ESC [ ... final letter).
[[nodiscard]] std::string without_ansi_escapes(std::string_view text);

// Reports a problem with the arguments found after parsing, like
// parse_command_line does (the hint naming the chosen subcommand's --help),
// and returns exit_usage.
int usage_error(const CommandLine& command_line, const ContextError& error);

}  // namespace quillmere_tool_support
