/*
 * Wraps the CLI11 parser so tools can declare their command lines. A tool declares options, paths,
 * flags and subcommands through CommandLine; each call returns a CommandOption whose chained
 * setters forward to the parser's option. parse_command_line then adds --version, a --verbose flag
 * on the root and each named subcommand, and ToolFormatter across the whole tree before parsing,
 * so every subcommand must be declared first. Help and version print and return 0. A parse error
 * is reworded and returns exit_usage, and nullopt means the tool should run. The file-scope
 * verbose flag decides whether report_for_people prints every reason or a trimmed chain.
 */
#include <quillmere/tool_support/command_line.hpp>

#include <quillmere/dat/error/read_error.hpp>
#include <quillmere/system/console.hpp>

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace quillmere_tool_support {

namespace {

// Bound to every --verbose flag parse_command_line adds and read by verbose_reports;
// parse_command_line sets it back to false before each parse, so set_verbose_reports only lasts
// until then.
bool verbose = false;

// The subcommand the command line chose, deepest first found: its usage
// errors point to its own --help.
const CLI::App& chosen_command(const CLI::App& app) {
    // With no filter, the parser lists only the subcommands that were parsed, so this follows the
    // chosen path one level at a time; a subcommand with an empty name is passed over.
    for (const CLI::App* sub : app.get_subcommands()) {
        if (sub->parsed() && !sub->get_name().empty()) return chosen_command(*sub);
    }
    return app;
}

// "quillmere-dat dump": the tool's name and the subcommands chosen on the
// way to `command`.
std::string command_path(const CLI::App& command) {
    // Walks up through the parents, putting each name in front: "dump" under "quillmere-dat" gives
    // "quillmere-dat dump".
    std::string path = command.get_name();
    for (const CLI::App* parent = command.get_parent(); parent != nullptr; parent = parent->get_parent()) {
        path = parent->get_name() + " " + path;
    }
    return path;
}

// The hint names the deepest chosen subcommand, e.g. "Run 'quillmere-dat dump --help' for the
// options.", and always goes to stderr after the report.
void print_usage_error(const CLI::App& app, const std::string& report) {
    print_report(report);
    std::fprintf(stderr, "Run '%s --help' for the options.\n", command_path(chosen_command(app)).c_str());
}

// The arguments the tool and its chosen subcommands did not take, each with
// the command that was left with it, the outermost first.
struct Unknown {
    // The command whose own leftovers these are, not a parent's or a subcommand's.
    const CLI::App* command;
    std::vector<std::string> arguments;
};

// The root is checked before its chosen subcommand, so the outermost command with leftovers wins.
// Passing false keeps a subcommand's leftovers out of its parent's count, and a command that
// allows extras never reports its own.
std::optional<Unknown> first_unknown(const CLI::App& app) {
    if (!app.get_allow_extras() && app.remaining_size(false) > 0) return Unknown{&app, app.remaining(false)};
    for (const CLI::App* sub : app.get_subcommands()) {
        if (sub->parsed()) return first_unknown(*sub);
    }
    return std::nullopt;
}

// What the first argument nothing took is: an unknown option, or, where a
// subcommand was due, an unknown subcommand naming those there are; other
// arguments too many, in the parser's own words.
std::string unknown_text(const Unknown& unknown) {
    // All named subcommands the command offers; with no filter, get_subcommands lists only those
    // parsed, so an empty list there means none was chosen.
    const auto subcommands =
        unknown.command->get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); });
    const bool subcommand_due = !subcommands.empty() && unknown.command->get_subcommands().empty();
    const std::string& first = unknown.arguments.front();
    // A lone "-" is not taken as an option, so it falls through to the subcommand or extras text.
    if (first.starts_with("-") && first != "-") return "unknown option '" + first + "'";
    if (subcommand_due) {
        std::string names;
        for (std::size_t i = 0; i < subcommands.size(); ++i) {
            // Joins names as "a, b or c": nothing before the first, " or " before the last, ", "
            // otherwise; one name stands alone.
            names += (i == 0 ? "" : i + 1 == subcommands.size() ? " or " : ", ") + subcommands[i]->get_name();
        }
        return "unknown subcommand '" + first + "': give " + names;
    }
    // Anything else gets the parser's own extras message for this command.
    return CLI::ExtrasError(unknown.command->get_name(), unknown.arguments).what();
}

// The parser hands an option that needs a value the next argument, whatever
// it is: "--out --digest" would name a folder "--digest". A value that
// begins with "--" is an option, or the end-of-options mark, given too soon.
std::optional<std::string> option_without_value(const CLI::App& app) {
    // Positionals and options that take no value are skipped. Every value the others got is
    // checked, so "--" itself, given too soon, is caught as well.
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional() || option->get_expected_min() == 0) continue;
        for (const std::string& value : option->results()) {
            if (value.starts_with("--")) {
                // The ./ prefix lets a user still name a real file that begins with "--".
                return option->get_name() + " needs a value; '" + value + "' is not one (for a file so named, write ./" +
                       value + ")";
            }
        }
    }
    // Descends only into the chosen subcommand, mirroring first_unknown.
    for (const CLI::App* sub : app.get_subcommands()) {
        if (sub->parsed()) return option_without_value(*sub);
    }
    return std::nullopt;
}

}  // namespace

// Each setter forwards to the wrapped parser option and returns *this, so calls chain after
// option(), path() or flag().
CommandOption& CommandOption::required() {
    option_->required();
    return *this;
}

CommandOption& CommandOption::show_default() {
    // Records the bound variable's value at this moment as the default shown in help, so the
    // variable must already hold its default.
    option_->capture_default_str();
    return *this;
}

CommandOption& CommandOption::value_name(const std::string& name) {
    option_->type_name(name);
    return *this;
}

CommandOption& CommandOption::values(int count) {
    option_->expected(count);
    return *this;
}

CommandOption& CommandOption::values(int least, int most) {
    option_->expected(least, most);
    return *this;
}

CommandOption& CommandOption::one_of(const std::vector<std::string>& choices) {
    option_->check(CLI::IsMember(choices));
    return *this;
}

CommandOption& CommandOption::within(double least, double most) {
    option_->check(CLI::Range(least, most));
    return *this;
}

// The parser treats an empty string from `problem` as acceptance and any other string as the error
// text, as whole_number_problem returns.
CommandOption& CommandOption::check(std::function<std::string(std::string&)> problem, const std::string& what) {
    option_->check(CLI::Validator(std::move(problem), what));
    return *this;
}

CommandOption& CommandOption::excludes(const CommandOption& other) {
    option_->excludes(other.option_);
    return *this;
}

CommandOption& CommandOption::excludes(const std::string& other_name) {
    option_->excludes(other_name);
    return *this;
}

CommandOption& CommandOption::needs(const CommandOption& other) {
    option_->needs(other.option_);
    return *this;
}

// How many times the option was given on the parsed command line.
std::size_t CommandOption::count() const { return option_->count(); }

// The root owns its parser; app_ points into it.
CommandLine::CommandLine(const std::string& description, const std::string& name)
    : owned_(std::make_unique<CLI::App>(description, name)), app_(owned_.get()) {}

// A subcommand wrapper only borrows: its parser belongs to the parent's, and owned_ stays empty.
CommandLine::CommandLine(CLI::App* subcommand) noexcept : app_(subcommand) {}

CommandLine::~CommandLine() = default;

// The parser writes into `value` by reference when parsing, so the variable must outlive
// parse_command_line.
CommandOption CommandLine::option(const std::string& name, std::string& value, const std::string& help) {
    return CommandOption(app_->add_option(name, value, help));
}

CommandOption CommandLine::option(const std::string& name, std::optional<std::string>& value,
                                  const std::string& help) {
    return CommandOption(app_->add_option(name, value, help));
}

CommandOption CommandLine::option(const std::string& name, std::vector<std::string>& values,
                                  const std::string& help) {
    return CommandOption(app_->add_option(name, values, help));
}

CommandOption CommandLine::option(const std::string& name, unsigned& value, const std::string& help) {
    return CommandOption(app_->add_option(name, value, help));
}

CommandOption CommandLine::option(const std::string& name, unsigned long& value, const std::string& help) {
    return CommandOption(app_->add_option(name, value, help));
}

CommandOption CommandLine::option(const std::string& name, unsigned long long& value, const std::string& help) {
    return CommandOption(app_->add_option(name, value, help));
}

CommandOption CommandLine::option(const std::string& name, double& value, const std::string& help) {
    return CommandOption(app_->add_option(name, value, help));
}

namespace {

// An option whose text is taken as a UTF-8 path into `path` (a path, or an
// optional one).
template <typename PathTarget>
CLI::Option* add_utf8_path_option(CLI::App& app, const std::string& name, PathTarget& path, const std::string& help) {
    // The text is taken as a string and turned into a path by utf8_path only when the option is
    // parsed; `path` is captured by reference and must outlive parsing.
    return app.add_option_function<std::string>(
        name, [&path](const std::string& text) { path = quillmere_system::utf8_path(text); }, help);
}

}  // namespace

CommandOption CommandLine::path(const std::string& name, std::filesystem::path& path, const std::string& help) {
    return CommandOption(add_utf8_path_option(*app_, name, path, help));
}

CommandOption CommandLine::path(const std::string& name, std::optional<std::filesystem::path>& path,
                                const std::string& help) {
    return CommandOption(add_utf8_path_option(*app_, name, path, help));
}

CommandOption CommandLine::flag(const std::string& name, bool& value, const std::string& help) {
    return CommandOption(app_->add_flag(name, value, help));
}

CommandLine& CommandLine::subcommand(const std::string& name, const std::string& description) {
    // subcommands_ keeps each wrapper alive; since it holds pointers, references returned earlier
    // stay valid as more subcommands are added.
    subcommands_.push_back(std::unique_ptr<CommandLine>(new CommandLine(app_->add_subcommand(name, description))));
    return *subcommands_.back();
}

// Exactly one subcommand must then be chosen, or parsing fails.
void CommandLine::require_subcommand() { app_->require_subcommand(1); }

void CommandLine::footer(const std::string& text) { app_->footer(text); }

const std::string& CommandLine::name() const { return app_->get_name(); }

bool CommandLine::chosen() const { return app_->parsed(); }

std::size_t CommandLine::count(const std::string& option_name) const { return app_->count(option_name); }

std::string CommandLine::help() const { return app_->help(); }

// Drops CSI sequences: ESC and '[' followed by parameter bytes, up to a final byte from '@' to
// '~'. "\x1b[31mError" gives "Error", and a sequence with no final byte drops the rest of the
// text.
std::string without_ansi_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) ++end;
            // The loop's ++i then steps past the final byte.
            i = end;  // the final byte is skipped with the rest
            continue;
        }
        out += text[i];
    }
    return out;
}

// Without --verbose, backtraces are stripped and a reason is dropped when the reason kept before
// it already ends with its text. "Failed to open file at x: No such file" followed by "No such
// file" keeps only the first.
std::string report_for_people(const quillmere_common::ContextError& error) {
    if (verbose_reports()) return error.report();
    std::vector<std::string> kept;
    for (const std::string& reason : error.chain()) {
        std::string text = quillmere_dat::error::without_backtrace(reason);
        if (!kept.empty() && kept.back().ends_with(text)) continue;
        kept.push_back(std::move(text));
    }
    quillmere_common::ContextError told(kept.back());
    // i-- > 0 runs i from kept.size() - 2 down to 0, wrapping each outer reason around the chain
    // built so far.
    for (std::size_t i = kept.size() - 1; i-- > 0;) told = quillmere_common::ContextError::wrap(kept[i], told);
    return told.report();
}

void print_error(const quillmere_common::ContextError& error) { print_report(report_for_people(error)); }

void print_report(const std::string& report) {
    // Escapes are kept only for a terminal that follows them; redirected or plain output gets the
    // stripped text.
    if (quillmere_system::is_terminal(stderr) && quillmere_system::follows_terminal_sequences(stderr)) {
        std::fputs(report.c_str(), stderr);
    } else {
        std::fputs(without_ansi_escapes(report).c_str(), stderr);
    }
}

// --landblocks shows its current value as its default, so `landblocks` must hold that default
// before this call.
void add_world_options(CommandLine& command_line, ArchivePaths& archives, std::string& landblocks) {
    command_line.path("--world", archives.world,
                    "The folder holding both archives (client_portal.dat and client_cell_1.dat)");
    command_line.path("--portal", archives.portal,
                    "The portal archive (client_portal.dat); without it or --world, $QUILLMERE_PORTAL_DAT, else "
                    "the current folder, else the usual places");
    command_line.path("--cell", archives.cell,
                    "The cell archive (client_cell_1.dat); without it or --world, $QUILLMERE_CELL_DAT, else the "
                    "current folder, else the usual places");
    command_line
        .option("--landblocks", landblocks,
                "'all' (every landblock with terrain), a rectangle between two corners such as A3AE-AFBA, "
                "or a list of landblocks and rectangles such as A9B4,A9B5,A3AE-A5B0")
        .show_default();
}

void add_math_option(CommandLine& command_line, std::optional<std::string>& math) {
    command_line.option("--math", math,
                   "Where the bake's sines, cosines, arctangents and powers come from: 'platform' (the C "
                   "library's, the default) or 'portable' (correctly rounded, the same bytes on every machine); "
                   "without it, $QUILLMERE_MATH");
}

// Shared by the --version flag's text and the CallForVersion handler, so both print the same line.
std::string version_line(const CommandLine& command_line) {
    return command_line.name() + " " + QUILLMERE_VERSION + "\n";
}

// Returns empty when the text is only digits, parses whole without overflow and lies in
// least..most. "+5", " 5", "0x10", "" and any value past the uint64 range all fail the digits or
// from_chars checks and get the message.
std::string whole_number_problem(const std::string& text, std::uint64_t least, std::uint64_t most) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool digits_only = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits_only && error == std::errc() && end == text.data() + text.size() && value >= least && value <= most) {
        return {};
    }
    return "'" + text + "' is not a whole number from " + std::to_string(least) + " to " + std::to_string(most);
}

namespace {

// What an option's value is called in the help, where the option's type
// would otherwise give the command-line library's own words (TEXT, UINT).
std::string value_name(const CLI::Option& option) {
    // Only the part of the type name before the first ':' is compared.
    const std::string given = option.get_type_name().substr(0, option.get_type_name().find(':'));
    static const std::set<std::string, std::less<>> library_words = {"TEXT", "UINT", "INT", "FLOAT", "UINT64",
                                                                      "NUMBER", "BOOLEAN", "ENUM"};
    // A name the tool set with value_name() is kept; the library's generic words are replaced.
    if (!given.empty() && !library_words.contains(given)) return given;
    static const std::map<std::string, std::string, std::less<>> names = {
        {"world", "DIR"},   {"portal", "PATH"}, {"cell", "PATH"},  {"landblocks", "LIST"}, {"math", "MODE"},
        {"threads", "N"},   {"out", "PATH"},    {"trace", "LB"},   {"manifest", "FILE"},   {"seed", "N"},
        {"profile", "NAME"}, {"crowd", "KIND"}, {"objects", "N"},  {"format", "FORMAT"},   {"scale", "N"},
        {"map", "FILE"},    {"limit", "N"},     {"ids", "IDS"},    {"kind", "KIND"},       {"type", "KIND"},
    };
    // Falls back on the first long name, e.g. --threads gives N; an option in neither table shows
    // VALUE.
    const auto& long_names = option.get_lnames();
    if (!long_names.empty()) {
        if (const auto found = names.find(long_names.front()); found != names.end()) return found->second;
    }
    return "VALUE";
}

// The help in the tools' own words: an option's value by what it is, and
// its default, whether it is required and which options it needs or
// excludes in parentheses after it.
class ToolFormatter final : public CLI::Formatter {
public:
    // Text set directly on the option replaces the whole description.
    std::string make_option_opts(const CLI::Option* option) const override {
        if (!option->get_option_text().empty()) return " " + option->get_option_text();
        std::string out;
        std::vector<std::string> notes;
        // A type size of 0 marks a flag: no value, default or "required" notes, though needs and
        // excludes are still listed, e.g. "--out PATH (required, not with --digest)".
        if (option->get_type_size() != 0) {
            // A flag has no type name, and a positional's name says what it is.
            if (option->nonpositional() && !option->get_type_name().empty()) out += " " + value_name(*option);
            if (!option->get_default_str().empty()) notes.push_back("default " + option->get_default_str());
            if (option->get_required()) notes.emplace_back("required");
        }
        const auto names = [](const std::set<CLI::Option*>& options) {
            std::string text;
            for (const CLI::Option* other : options) text += (text.empty() ? "" : ", ") + other->get_name();
            return text;
        };
        if (!option->get_needs().empty()) notes.push_back("needs " + names(option->get_needs()));
        if (!option->get_excludes().empty()) notes.push_back("not with " + names(option->get_excludes()));
        if (notes.empty()) return out;
        out += " (";
        for (std::size_t i = 0; i < notes.size(); ++i) out += (i == 0 ? "" : ", ") + notes[i];
        return out + ")";
    }
};

// get_subcommands({}) lists every subcommand, not only parsed ones, so one formatter covers the
// whole tree.
void use_tool_formatter(CLI::App& app, const std::shared_ptr<ToolFormatter>& formatter) {
    app.formatter(formatter);
    for (CLI::App* sub : app.get_subcommands({})) use_tool_formatter(*sub, formatter);
}

}  // namespace

bool verbose_reports() noexcept { return verbose; }

void set_verbose_reports(bool on) noexcept { verbose = on; }

std::optional<int> parse_command_line(CommandLine& command_line, int argc, char** argv) {
    CLI::App& app = command_line.parser();
    quillmere_system::prepare_standard_streams();
    app.set_version_flag("--version", version_line(command_line), "Print the version and exit");
    const char* verbose_help = "Errors with every reason behind them, as the libraries gave them";
    app.add_flag("--verbose", verbose, verbose_help);
    // Only named subcommands get their own --verbose, all bound to the same flag.
    for (CLI::App* sub : app.get_subcommands({})) {
        if (!sub->get_name().empty()) sub->add_flag("--verbose", verbose, verbose_help);
    }
    use_tool_formatter(app, std::make_shared<ToolFormatter>());
    // Reset after the flags are added, so a previous parse's --verbose does not carry over.
    verbose = false;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::fputs(version_line(command_line).c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& error) {
        // An option that took the next option for its value explains what
        // follows it, and an argument nothing took explains the rest ("--out
        // is required" after a mistyped --out): they are reported first.
        const auto missing_value = option_without_value(app);
        const auto unknown = first_unknown(app);
        const std::string problem = missing_value ? *missing_value
                                    : unknown     ? unknown_text(*unknown)
                                                  : std::string(error.what());
        print_usage_error(app, "Error: " + problem + "\n");
        return exit_usage;
    }
    // A parse can succeed after an option swallowed the next one, e.g. "--out --digest" when
    // --digest is a flag, so the check is repeated here.
    if (const auto missing_value = option_without_value(app)) {
        print_usage_error(app, "Error: " + *missing_value + "\n");
        return exit_usage;
    }
    return std::nullopt;
}

// The error's full report is printed, not the trimmed one from report_for_people, followed by the
// --help hint.
int usage_error(const CommandLine& command_line, const ContextError& error) {
    print_usage_error(command_line.parser(), error.report());
    return exit_usage;
}

}  // namespace quillmere_tool_support
