#pragma once

#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/open_world.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The command-line library's parser and option. Only the files that define a
// tool's options include the library itself: its header alone costs every
// file that reads it seconds of compiling.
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

// An option, or a positional argument, that names a path (into a
// std::filesystem::path or an optional one): its text is taken as UTF-8 on
// every system (quillmere/system/utf8_paths.hpp).
CLI::Option* add_path_option(CLI::App& app, const std::string& name, std::filesystem::path& path,
                             const std::string& description);
CLI::Option* add_path_option(CLI::App& app, const std::string& name, std::optional<std::filesystem::path>& path,
                             const std::string& description);

// --world DIR, --portal PATH, --cell PATH and --landblocks SELECTION, shared
// by the tools that read a world.
void add_world_options(CLI::App& app, ArchivePaths& archives, std::string& landblocks);

// --math platform|portable, for the tools that bake.
void add_math_option(CLI::App& app, std::optional<std::string>& math);

// "{tool} {version}" and a line feed: the project's version.
[[nodiscard]] std::string version_line(const CLI::App& app);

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
[[nodiscard]] std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv);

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
int usage_error(const CLI::App& app, const ContextError& error);

}  // namespace quillmere_tool_support
