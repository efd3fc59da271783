#pragma once

#include <cstdio>

#include <quillmere/scenery_bake/math.hpp>
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/world/damage_report.hpp>
#include <quillmere/tool_support/landblock_selection.hpp>
#include <quillmere/tool_support/open_world.hpp>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace scenery_map {

using quillmere_common::ContextError;

// A map's landblocks must fit in a rectangle of this many: larger maps are
// more than a browser shows comfortably.
inline constexpr std::size_t most_landblocks = 1024;

// Where the map goes, from --out and --format: "-" is standard output (SVG,
// or PNG with --format png), a name ending in ".png" a PNG picture, one
// ending in ".svg" an SVG file, one without an extension what --format says
// (SVG without it); any other name, and a --format its name contradicts, is
// refused.
struct MapOutput {
    enum class Kind { svg_file, png_file, standard_output, png_standard_output };
    Kind kind = Kind::svg_file;
    std::filesystem::path path;  // for a file

    [[nodiscard]] static std::expected<MapOutput, ContextError> from_option(const std::string& out,
                                                                           const std::string& format = "");
    [[nodiscard]] bool png() const noexcept { return kind == Kind::png_file || kind == Kind::png_standard_output; }
};

struct MapRequest {
    quillmere_tool_support::ArchivePaths archives;
    quillmere_tool_support::LandblockSelection landblocks;
    std::string caption;  // how the landblocks were named
    bool drops = false;
    MapOutput out;
    quillmere_scenery_bake::math::MathMode math_mode = quillmere_scenery_bake::math::MathMode::platform;
    double scale = 1.0;  // pixels per metre: the PNG's, or those the SVG asks for
};

// What was drawn: how many landblocks, and those whose records were there
// but could not be read.
struct MapOutcome {
    std::size_t landblocks = 0;
    quillmere_world::DamageReport damage;
};

// Opens the world, bakes the landblocks and writes the map to `out`
// (creating missing parent folders; a file appears only when written whole). Fails like scenery-bake for the world
// and the file, and for the selection (a usage failure) with "too many
// landblocks for one map". With a `progress` stream (a terminal), a bar of
// its steps and then "scenery-map: drew {n} landblocks into {path} in {t} s".
std::expected<MapOutcome, quillmere_tool_support::ToolFailure> run_map(
    const MapRequest& request, const quillmere_tool_support::ArchiveEnvironment& environment,
    std::FILE* progress = nullptr);

}  // namespace scenery_map
