#pragma once

#include <quillmere/tool_support/archive_locator.hpp>
#include <quillmere/common/context_error.hpp>
#include <quillmere/world/world.hpp>

#include <expected>
#include <filesystem>
#include <optional>
#include <span>

namespace quillmere_tool_support {

using quillmere_common::ContextError;

// Where the archives are: a path given on the command line is used as it is,
// then the archive's file in the --world folder, then a path in the
// archive's environment variable (set and not empty); without any, the
// archive is looked for in the current folder, then in the fixed places the
// check searches.
struct ArchivePaths {
    std::optional<std::filesystem::path> portal;
    std::optional<std::filesystem::path> cell;
    std::optional<std::filesystem::path> world = std::nullopt;  // the folder holding both
};

// Finds and opens the world. Fails with "no portal archive: ..." (or cell)
// over every place looked when none is found, "--world {folder}: ..." when
// the folder is not one, one plain sentence when a file is plainly no
// archive (open_archive_for_people), "open portal" (or cell) over any other
// archive error, which names the path, "{portal path} holds no region: is it
// the portal archive?", or the region's error.
std::expected<quillmere_world::World, ContextError> open_world(
    const ArchivePaths& paths, const quillmere_tool_support::ArchiveEnvironment& environment);

// Nothing when the world's cell archive holds at least one landblock's
// terrain; otherwise "{cell path} holds no landblock terrain: is it the cell
// archive?" (the portal archive given twice, for one).
std::expected<void, ContextError> require_landblocks(const quillmere_world::World& world);

// Nothing when at least one of `landblocks` has its terrain in the world's
// cell archive; otherwise "none of the selected landblocks ({ranges}) has
// terrain in {cell path}: there is nothing to bake", so that a selection
// of landblocks outside the world is not taken for an empty bake.
std::expected<void, ContextError> require_terrain(const quillmere_world::World& world,
                                                  std::span<const std::uint16_t> landblocks);

}  // namespace quillmere_tool_support
