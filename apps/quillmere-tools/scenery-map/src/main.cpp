// scenery-map: draws what the baker placed on a range of landblocks as an SVG
// picture.

#include <quillmere/system/console.hpp>
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/tool_support/damage_report.hpp>
#include "map_command.hpp"

#include <quillmere/tool_support/math_selection.hpp>

#include <cstdio>

// Every option is checked before the archives are touched: first the landblock range, then the
// math mode, then the output, and each is refused as a usage error. Only then is the map run, and
// any damage decides the exit status afterwards.
int main(int argc, char** argv) {
    using namespace quillmere_tool_support;
    CommandLine app{"Draws a range of a world's landblocks as a self-contained SVG picture: the terrain, roads, "
                 "buildings and every object the scenery baker placed, and with --drops the objects it dropped "
                 "and why.",
                 "scenery-map"};
    app.footer("Exit status: 0 when the map was written; 1 when it could not be, or when damaged records were met and --accept-damaged was not given (the map is still drawn); 2 for arguments that cannot be used.");
    ArchivePaths archives;
    // Range drawn when none is given. The same variable is handed to add_world_options, so a range
    // given on the command line replaces it.
    std::string landblocks = "A3AE-AFBA";
    bool drops = false;
    std::string out;
    double scale = 1.0;
    std::optional<std::string> math;
    add_world_options(app, archives, landblocks);
    add_math_option(app, math);
    app.flag("--drops", drops, "Also draw the objects the baker dropped, a shape and colour per reason");
    app.option("--out", out,
               "Where to draw: a file ending in .svg (or without an extension), a PNG picture ending in .png, "
               "or - for standard output (SVG unless --format png)")
        .required();
    std::string format;
    app.option("--format", format, "svg or png, for --out - or a name without an extension (default: svg)")
        .one_of({"svg", "png"});
    app.option("--scale", scale,
               "Pixels per metre (a landblock is 192 metres): the PNG's size, or the size the SVG asks to be "
               "shown at")
        .within(0.01, 64.0)
        .show_default();
    bool accept_damaged = false;
    app.flag("--accept-damaged", accept_damaged,
                 "Exit 0 even when some records (a landblock's own, or a scene or model it uses) could not be read or "
                 "decoded (they are still reported)");
    // A returned status ends main at once with that value; nothing is opened or drawn.
    if (const auto status = parse_command_line(app, argc, argv)) return *status;

    auto selection = parse_landblocks(landblocks);
    if (!selection) return usage_error(app, selection.error());

    // choose_math_mode weighs the --math option against the environment variable. A value it
    // cannot use is a usage error, like a bad range.
    const auto math_mode =
        quillmere_tool_support::choose_math_mode(math, quillmere_tool_support::environment_value(quillmere_tool_support::math_variable));
    if (!math_mode) return usage_error(app, math_mode.error());

    // The output kind is settled before any baking, so an unusable name, or a PNG request on a
    // build that cannot draw PNG, fails at once.
    auto output = scenery_map::MapOutput::from_option(out, format);
    if (!output) return usage_error(app, output.error());

    // The raw landblocks text travels along as the caption shown in the picture's title and
    // legend.
    const scenery_map::MapRequest request{archives, *selection, landblocks, drops, *output, *math_mode, scale};
    // Progress goes to a terminal, and not to the one the picture goes to.
    const bool picture_on_terminal = out == "-" && quillmere_system::is_terminal(stdout);
    // Example: with --out - and standard output on a terminal, no bar is drawn even when standard
    // error is a terminal too. With a file output and a terminal on standard error, the bar is
    // drawn.
    const bool show_progress = quillmere_system::is_terminal(stderr) && !picture_on_terminal;
    // A null stream turns the progress bar off.
    const auto result = scenery_map::run_map(request, quillmere_tool_support::ArchiveEnvironment::from_process(),
                                             show_progress ? stderr : nullptr);
    if (!result) {
        // Failures that run_map marks as usage, such as a range too large for one map, are
        // reported the same way as bad arguments.
        if (result.error().usage) return usage_error(app, result.error().error);
        print_error(result.error().error);
        return exit_failure;
    }
    // Damaged records do not stop the map, which has already been written. The summary goes to
    // standard error, and only the exit status depends on --accept-damaged.
    if (!result->damage.empty()) {
        const std::string summary = damage_summary(result->damage, "scenery-map", result->landblocks, "--accept-damaged");
        std::fputs(summary.c_str(), stderr);
        if (!accept_damaged) return exit_failure;
    }
    return 0;
}
