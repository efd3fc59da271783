#pragma once

#include <quillmere/common/context_error.hpp>
#include <quillmere/tool_support/command_line.hpp>

#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace scenery_diff_tool {

using quillmere_common::ContextError;

struct DiffRequest {
    std::filesystem::path a;  // a folder of landblock files or a manifest
    std::filesystem::path b;
    bool json = false;                             // JSON Lines instead of text
    std::optional<std::filesystem::path> map;      // the map of the differences, an SVG file
    std::optional<std::size_t> limit;              // the most placements the report shows
    // The two versions of the world the bakes were made from (folders of the
    // two archives): each differing landblock gets the changed records that
    // can explain it.
    std::optional<std::pair<std::filesystem::path, std::filesystem::path>> archives;
};

// The map's file name must end in ".svg"; anything else is refused
// ("--map x.png: give a file name ending in .svg").
[[nodiscard]] std::expected<void, ContextError> check_map_name(const std::string& name);

// Compares A and B, writes the report to the descriptor `out` as it goes
// (each landblock that is not identical, then the summary) and then the map
// when asked for (created with its missing parent folders, whole or not at
// all). True when the two are the same. The arguments are to blame for a
// map asked of a manifest, which holds no placements.
[[nodiscard]] std::expected<bool, quillmere_tool_support::ToolFailure> run_diff(const DiffRequest& request,
                                                                                std::FILE* out);

}  // namespace scenery_diff_tool
