#pragma once

#include <quillmere/scenery_bake/math.hpp>
#include <quillmere/tool_support/open_world.hpp>
#include <quillmere/tool_support/archive_locator.hpp>

#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>

namespace scenery_bake_tool {

using quillmere_common::ContextError;

struct TraceRequest {
    quillmere_tool_support::ArchivePaths archives;
    std::uint16_t landblock = 0;
    quillmere_scenery_bake::math::MathMode math_mode = quillmere_scenery_bake::math::MathMode::platform;
    // The file to write; nothing for standard output.
    std::optional<std::filesystem::path> out;
    // A damaged objects record (the bake goes on without the buildings) is
    // reported on standard error rather than failing the run.
    bool accept_damaged = false;
};

// Bakes one landblock and writes every decision the baker made for it (the
// decision trace) to the file, whole, or to `standard_output`. A landblock
// without terrain fails with "landblock {id} has no terrain in {cell}"; one
// whose terrain record is damaged fails with the record's problem, and so
// does one whose objects record is, unless the request accepts that.
std::expected<void, ContextError> run_trace(const TraceRequest& request,
                                            const quillmere_tool_support::ArchiveEnvironment& environment,
                                            std::FILE* standard_output, std::FILE* standard_error);

}  // namespace scenery_bake_tool
