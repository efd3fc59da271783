#include "map_command.hpp"

#include <quillmere/scenery_map/map_data.hpp>
#include <quillmere/scenery_map/render_png.hpp>
#include <quillmere/scenery_map/render_svg.hpp>
#include <quillmere/tool_support/output_files.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_output.hpp>

#include <algorithm>

namespace scenery_map {

namespace {

// The landblocks the map's rectangle spans.
std::size_t spanned(std::span<const std::uint16_t> landblocks) {
    unsigned x_low = 0xFF, x_high = 0, y_low = 0xFF, y_high = 0;
    for (const std::uint16_t lb : landblocks) {
        x_low = std::min(x_low, unsigned{lb} >> 8);
        x_high = std::max(x_high, unsigned{lb} >> 8);
        y_low = std::min(y_low, unsigned{lb} & 0xFFU);
        y_high = std::max(y_high, unsigned{lb} & 0xFFU);
    }
    return std::size_t{x_high - x_low + 1} * (y_high - y_low + 1);
}

std::expected<void, ContextError> write_standard_output(std::string_view bytes) {
    if (auto written = quillmere_dat::write_all(1, bytes); !written) {
        return std::unexpected(ContextError::wrap("write standard output", written.error()));
    }
    return {};
}

}  // namespace

std::expected<MapOutput, ContextError> MapOutput::from_option(const std::string& out) {
    if (out == "-") return MapOutput{Kind::standard_output, {}};
    const std::filesystem::path path(out);
    if (path.extension() == ".png") return MapOutput{Kind::png_file, path};
    if (path.extension() == ".svg" || !path.has_extension()) return MapOutput{Kind::svg_file, path};
    return std::unexpected(
        ContextError("--out " + out + ": give a file name ending in .svg or .png, or - for SVG on standard output"));
}

std::expected<MapOutcome, MapFailure> run_map(const MapRequest& request,
                                              const quillmere_tool_support::ArchiveEnvironment& environment) {
    const auto fail = [](ContextError error) { return std::unexpected(MapFailure{std::move(error), false}); };
    auto world = quillmere_tool_support::open_world(request.archives, environment);
    if (!world) return fail(std::move(world).error());
    if (auto present = quillmere_tool_support::require_landblocks(*world); !present) {
        return fail(std::move(present).error());
    }
    const auto landblocks = quillmere_tool_support::resolve_landblocks(request.landblocks, world->cell);
    if (const std::size_t span = spanned(landblocks); span > most_landblocks) {
        return std::unexpected(MapFailure{
            ContextError("too many landblocks for one map: " + request.caption + " spans " + std::to_string(span) +
                         ", at most " + std::to_string(most_landblocks) + " (32 \u00D7 32) fit"),
            true});
    }

    quillmere_scenery_map::MapData map =
        quillmere_scenery_map::collect_map(*world, landblocks, request.drops, request.math_mode);
    auto svg = quillmere_scenery_map::render_svg(map, request.caption);
    if (!svg) return fail(std::move(svg).error());
    std::string picture = std::move(*svg);
    if (request.out.kind == MapOutput::Kind::png_file) {
        auto png = quillmere_scenery_map::render_png(picture, request.scale);
        if (!png) return fail(std::move(png).error());
        picture = std::move(*png);
    }
    const MapOutcome outcome{landblocks.size(), std::move(map.damage)};
    if (request.out.kind == MapOutput::Kind::standard_output) {
        if (auto written = write_standard_output(picture); !written) return fail(std::move(written).error());
        return outcome;
    }

    if (auto written = quillmere_tool_support::replace_file_creating_folders(request.out.path, picture); !written) {
        return fail(std::move(written).error());
    }
    return outcome;
}

}  // namespace scenery_map
