#include <quillmere/tool_support/command_line.hpp>

#include <quillmere/system/console.hpp>

#include <cstdio>

namespace quillmere_tool_support {

namespace {

void print_usage_error(const CLI::App& app, const std::string& report) {
    print_report(report);
    std::fprintf(stderr, "Run '%s --help' for the options.\n", app.get_name().c_str());
}

}  // namespace

std::string without_ansi_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) ++end;
            i = end;  // the final byte is skipped with the rest
            continue;
        }
        out += text[i];
    }
    return out;
}

void print_report(const std::string& report) {
    if (quillmere_system::is_terminal(stderr) && quillmere_system::follows_terminal_sequences(stderr)) {
        std::fputs(report.c_str(), stderr);
    } else {
        std::fputs(without_ansi_escapes(report).c_str(), stderr);
    }
}

void add_world_options(CLI::App& app, ArchivePaths& archives, std::string& landblocks) {
    add_path_option(app, "--portal", archives.portal,
                    "The portal archive (client_portal.dat); without it, $QUILLMERE_PORTAL_DAT or the usual places");
    add_path_option(app, "--cell", archives.cell,
                    "The cell archive (client_cell_1.dat); without it, $QUILLMERE_CELL_DAT or the usual places");
    app.add_option("--landblocks", landblocks,
                   "'all' (every landblock with terrain), a rectangle between two corners such as A3AE-AFBA, "
                   "or a list of landblocks and rectangles such as A9B4,A9B5,A3AE-A5B0")
        ->capture_default_str();
}

void add_math_option(CLI::App& app, std::optional<std::string>& math) {
    app.add_option("--math", math,
                   "Where the bake's sines, cosines, arctangents and powers come from: 'platform' (the C "
                   "library's, the default) or 'portable' (correctly rounded, the same bytes on every machine); "
                   "without it, $QUILLMERE_MATH");
}

std::string version_line(const CLI::App& app) { return app.get_name() + " " + QUILLMERE_VERSION + "\n"; }

std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv) {
    quillmere_system::prepare_standard_streams();
    app.set_version_flag("--version", version_line(app), "Print the version and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::fputs(version_line(app).c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& error) {
        print_usage_error(app, "Error: " + std::string(error.what()) + "\n");
        return exit_usage;
    }
    return std::nullopt;
}

int usage_error(const CLI::App& app, const ContextError& error) {
    print_usage_error(app, error.report());
    return exit_usage;
}

}  // namespace quillmere_tool_support
