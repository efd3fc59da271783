#pragma once

#include <quillmere/common/context_error.hpp>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace scenery_diff_tool {

using quillmere_common::ContextError;

struct DiffRequest {
    std::filesystem::path a;  // a folder of landblock files or a manifest
    std::filesystem::path b;
    bool json = false;                             // JSON Lines instead of text
    std::optional<std::filesystem::path> map;      // the map of the differences, an SVG file
};

// Why the comparison was not made; `usage` when the arguments are at fault
// (a map asked of a manifest, which holds no placements).
struct DiffFailure {
    ContextError error;
    bool usage = false;
};

// The map's file name must end in ".svg"; anything else is refused
// ("--map x.png: give a file name ending in .svg").
[[nodiscard]] std::expected<void, ContextError> check_map_name(const std::string& name);

// Compares A and B, writes the report to the descriptor `out` as it goes
// (each landblock that is not identical, then the summary) and then the map
// when asked for (created with its missing parent folders, whole or not at
// all). True when the two are the same.
[[nodiscard]] std::expected<bool, DiffFailure> run_diff(const DiffRequest& request, int out);

}  // namespace scenery_diff_tool
