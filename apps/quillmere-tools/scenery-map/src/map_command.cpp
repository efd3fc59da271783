#include "map_command.hpp"

#include "map_data.hpp"
#include "render_svg.hpp"

#include <quillmere/world/landblock_file.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/error/io_error.hpp>

#include <algorithm>
#include <system_error>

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

}  // namespace

std::expected<MapOutcome, MapFailure> run_map(const MapRequest& request,
                                              const quillmere_world::ArchiveEnvironment& environment) {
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

    MapData map = collect_map(*world, landblocks, request.drops, request.math_mode);
    const std::string svg = render_svg(map, request.caption);

    if (const auto parent = request.out.parent_path(); !parent.empty()) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error) {
            return fail(ContextError::wrap("create " + parent.string(),
                                           quillmere_dat::error::IoError::from_errno(error.value())));
        }
    }
    if (auto written = quillmere_world::replace_file(request.out, svg); !written) return fail(std::move(written).error());
    return MapOutcome{landblocks.size(), std::move(map.damage)};
}

}  // namespace scenery_map
