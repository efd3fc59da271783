/*
 * Turns the --out and --format options into an output kind, and runs one map from request to
 * written bytes. run_map opens the world, checks and resolves the selected landblocks, bakes them
 * with collect_map, renders SVG and, for the PNG kinds, rasterises that SVG. It then writes the
 * result to standard output or replaces the file. A progress bar counts the steps on the given
 * stream and ends with a summary line. Damage found while baking is handed back in MapOutcome
 * rather than failing the run.
 */
#include "map_command.hpp"

#include <quillmere/common/try.hpp>
#include <quillmere/scenery_map/map_data.hpp>
#include <quillmere/scenery_map/render_png.hpp>
#include <quillmere/scenery_map/render_svg.hpp>
#include <quillmere/scenery_map/svg_scale.hpp>
#include <quillmere/scenery_map/terrain_image.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/output_files.hpp>
#include <quillmere/tool_support/progress_bar.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <algorithm>
#include <cstdio>

namespace scenery_map {

using quillmere_system::utf8_text;

// Checks run in a fixed order: an unusable extension, then a clash between the name and --format,
// then PNG support. Examples: "map.svg" gives svg_file; "map" with --format png gives png_file;
// "-" with no format gives standard_output. "map.jpg" is refused, and so is "map.svg" with
// --format png.
std::expected<MapOutput, ContextError> MapOutput::from_option(const std::string& out, const std::string& format) {
    const std::filesystem::path path = quillmere_system::utf8_path(out);
    // Standard output never counts as named, so for "-" only --format can choose PNG.
    const bool named_png = out != "-" && path.extension() == ".png";
    const bool named_svg = out != "-" && path.extension() == ".svg";
    if (out != "-" && !named_png && !named_svg && path.has_extension()) {
        return std::unexpected(ContextError(
            "--out " + out + ": give a file name ending in .svg or .png, or - for SVG on standard output"));
    }
    if ((format == "png" && named_svg) || (format == "svg" && named_png)) {
        return std::unexpected(ContextError("--out " + out + " --format " + format + ": the name says " +
                                            (named_png ? "PNG" : "SVG") + "; give one or the other"));
    }
    // An empty format leaves a name without an extension as SVG.
    const bool png = named_png || format == "png";
    if (png && !quillmere_scenery_map::can_render_png()) {
        return std::unexpected(ContextError("--out " + out +
                                            ": this build cannot draw PNG (it has no librsvg); give a file name "
                                            "ending in .svg, or - for SVG on standard output"));
    }
    // Standard output carries no path.
    if (out == "-") return MapOutput{png ? Kind::png_standard_output : Kind::standard_output, {}};
    return MapOutput{png ? Kind::png_file : Kind::svg_file, path};
}

std::expected<MapOutcome, quillmere_tool_support::ToolFailure> run_map(
    const MapRequest& request, const quillmere_tool_support::ArchiveEnvironment& environment, std::FILE* progress) {
    // Each QM_TRY step hands its failure straight back, so nothing is baked until the world opens
    // and has landblocks.
    auto world = QM_TRY(quillmere_tool_support::open_world(request.archives, environment));
    QM_TRY_VOID(quillmere_tool_support::require_landblocks(world));
    const auto landblocks = quillmere_tool_support::resolve_landblocks(request.landblocks, world.cell);
    // map_places measures the resolved landblocks. Past most_landblocks the run is refused before
    // the terrain check and before any baking.
    if (const std::size_t span = quillmere_scenery_map::map_places(landblocks); span > most_landblocks) {
        return std::unexpected(quillmere_tool_support::ToolFailure(
            ContextError("too many landblocks for one map: " + request.caption + " spans " + std::to_string(span) +
                         ", at most " + std::to_string(most_landblocks) + " (32 \u00D7 32) fit"),
            true));
    }
    QM_TRY_VOID(quillmere_tool_support::require_terrain(world, landblocks));

    // Three steps on a terminal: baking, drawing, and for a PNG rendering.
    quillmere_tool_support::ProgressBar bar(progress, "scenery-map", "step");
    // PNG adds a rendering step, so the bar counts 3 steps for it and 2 for SVG. The updates mark
    // 0 before baking, 1 before drawing and 2 before rasterising.
    const std::size_t steps = request.out.png() ? 3 : 2;
    bar.update(0, steps);
    quillmere_scenery_map::MapData map =
        quillmere_scenery_map::collect_map(world, landblocks, request.drops, request.math_mode);
    bar.update(1, steps);
    // Only PNG hands the scale to the SVG renderer. SVG output passes 0 here and gets its scale
    // afterwards from scaled_svg.
    const quillmere_scenery_map::SvgViewer viewer{request.out.png() ? request.scale : 0.0};
    std::string picture = QM_TRY(quillmere_scenery_map::render_svg(map, request.caption, viewer));
    if (request.out.png()) {
        bar.update(2, steps);
        picture = QM_TRY(quillmere_scenery_map::render_png(picture, request.scale));
    } else {
        picture = quillmere_scenery_map::scaled_svg(std::move(picture), request.scale);
    }
    // The outcome is built before writing and takes the damage out of map, which is not read
    // again.
    const MapOutcome outcome{landblocks.size(), std::move(map.damage)};
    const bool to_standard_output = request.out.kind == MapOutput::Kind::standard_output ||
                                    request.out.kind == MapOutput::Kind::png_standard_output;
    if (to_standard_output) {
        QM_TRY_VOID(quillmere_tool_support::write_standard_output(picture));
    } else {
        QM_TRY_VOID(quillmere_tool_support::replace_file_creating_folders(request.out.path, picture));
    }
    // 32 bytes hold the seconds with one decimal and the unit.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", bar.elapsed_seconds());
    // Example: one landblock written to standard output after 2.34 s finishes with "drew 1
    // landblock into standard output in 2.3 s".
    bar.finish("drew " + std::to_string(landblocks.size()) + (landblocks.size() == 1 ? " landblock" : " landblocks") +
               " into " + (to_standard_output ? std::string("standard output") : utf8_text(request.out.path)) +
               " in " + seconds);
    return outcome;
}

}  // namespace scenery_map
