#include "trace_command.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_output.hpp>
#include <quillmere/world/decision_trace.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/landblocks.hpp>

#include <cerrno>
#include <cstdio>
#include <string>

namespace scenery_bake_tool {

std::expected<void, ContextError> run_trace(const TraceRequest& request,
                                            const quillmere_tool_support::ArchiveEnvironment& environment,
                                            std::FILE* standard_output, std::FILE* standard_error) {
    auto world = quillmere_tool_support::open_world(request.archives, environment);
    if (!world) return std::unexpected(std::move(world).error());
    const std::string name = quillmere_dat::file_ids::landblock_hex(request.landblock);

    quillmere_world::LandblockBaker baker(*world, request.math_mode);
    const auto trace = quillmere_world::trace_landblock(baker, request.landblock);
    const auto problems = baker.take_problems();
    if (!problems.empty()) {
        const std::string problem = "landblock " + name + ": record " +
                                    quillmere_dat::file_ids::file_id_text(problems.front().file_id) +
                                    " cannot be read: " + problems.front().reason;
        // Without terrain there is nothing to trace; without the objects
        // record the bake has no buildings, which the user may accept.
        if (!trace || !request.accept_damaged) {
            return std::unexpected(ContextError(
                problem + (trace ? " (give --accept-damaged to trace the landblock without its buildings)" : "")));
        }
        std::fprintf(standard_error, "scenery-bake: %s: traced without its buildings\n", problem.c_str());
    }
    if (!trace) {
        return std::unexpected(
            ContextError("landblock " + name + " has no terrain in " + world->cell_path.string()));
    }
    if (!request.out) {
        errno = 0;
        if (std::fwrite(trace->data(), 1, trace->size(), standard_output) != trace->size() ||
            std::fflush(standard_output) != 0) {
            return std::unexpected(ContextError::wrap(
                "write standard output", quillmere_dat::error::IoError::from_errno(errno != 0 ? errno : EIO)));
        }
        return {};
    }
    QM_TRY_CONTEXT_VOID(quillmere_dat::replace_whole_file(*request.out, *trace), "write " + request.out->string());
    return {};
}

}  // namespace scenery_bake_tool
