#pragma once

#include <quillmere/tool_support/landblock_selection.hpp>
#include <quillmere/scenery_bake/math.hpp>
#include <quillmere/tool_support/open_world.hpp>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace scenery_map {

using quillmere_world::ContextError;

// A map's landblocks must fit in a rectangle of this many: larger maps are
// more than a browser shows comfortably.
inline constexpr std::size_t most_landblocks = 1024;

struct MapRequest {
    quillmere_tool_support::ArchivePaths archives;
    quillmere_tool_support::LandblockSelection landblocks;
    std::string caption;  // how the landblocks were named
    bool drops = false;
    std::filesystem::path out;
    quillmere_scenery_bake::math::MathMode math_mode = quillmere_scenery_bake::math::MathMode::platform;
};

// Opens the world, bakes the landblocks and writes the map to `out`
// (creating missing parent folders). Fails like scenery-bake for the world
// and the file, and with "too many landblocks for one map" or "no
// landblocks to draw" for the selection.
std::expected<void, ContextError> run_map(const MapRequest& request,
                                          const quillmere_world::ArchiveEnvironment& environment);

}  // namespace scenery_map
