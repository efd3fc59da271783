#pragma once

#include <quillmere/bake_driver/bake_pool.hpp>
#include <quillmere/tool_support/landblock_selection.hpp>
#include <quillmere/scenery_bake/math.hpp>
#include <quillmere/tool_support/open_world.hpp>

#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace scenery_bake_tool {

using quillmere_tool_support::ArchivePaths;
using quillmere_tool_support::LandblockSelection;
using quillmere_bake_driver::BakeTotals;
using quillmere_common::ContextError;

// Where a bake's output goes, from --out: "-" is standard output, a path
// ending in ".jsonl" one file with every landblock in landblock order, and
// any other name a folder of per-landblock files ("bake.v2" too), except a
// new name ending in the extension of another kind of file (".json",
// ".txt", ...: file_like_extensions), which is refused ("--out x.txt: ...")
// unless it ends in a separator. --digest prints only the SHA-256 of what
// the one file would hold. With --manifest alone there is no other output
// (`none`).
struct Output {
    enum class Kind { directory, file, standard_output, digest, none };
    Kind kind = Kind::digest;
    std::filesystem::path path;  // for a directory or a file

    [[nodiscard]] static std::expected<Output, ContextError> from_option(const std::string& out);
};

struct BakeRequest {
    ArchivePaths archives;
    LandblockSelection landblocks;
    unsigned threads = 1;
    quillmere_scenery_bake::math::MathMode math_mode = quillmere_scenery_bake::math::MathMode::platform;
    Output output;
    bool replace = false;  // a folder may hold landblock files: they are removed first
    std::optional<std::filesystem::path> manifest;  // where to write the manifest too ("-": standard output)
};

// The default worker count: every core the system reports, at least one.
[[nodiscard]] unsigned default_threads();

// Opens the world, prepares the output (so an unwritable one fails before
// any baking), bakes the landblocks on the worker pool and writes them,
// and the manifest when asked for.
// The digest goes to `digest_stream` as one line; progress to
// `progress_stream` when it is not null. A cell archive without any
// landblock terrain is an error. The totals say which landblocks had
// damaged records; their output is what the check writes for them.
std::expected<BakeTotals, ContextError> run_bake(const BakeRequest& request,
                                           const quillmere_tool_support::ArchiveEnvironment& environment,
                                           std::FILE* digest_stream, std::FILE* progress_stream);

}  // namespace scenery_bake_tool
