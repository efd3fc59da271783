/*
 * Traces one landblock's bake: it opens the world, runs trace_landblock with a LandblockBaker and
 * then takes the record problems the baker met during that trace. A missing trace together with
 * problems means the terrain could not be read, which always fails. Other problems fail the run
 * unless the request accepts them; accepted ones are printed one per line on standard error. The
 * trace is built whole in memory and only then written, to a file or to standard output.
 */
#include "trace_command.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/output_files.hpp>
#include <quillmere/tool_support/standard_output.hpp>
#include <quillmere/world/decision_trace.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/landblocks.hpp>

#include <cstdio>
#include <string>

namespace scenery_bake_tool {

using quillmere_system::utf8_text;

std::expected<void, ContextError> run_trace(const TraceRequest& request,
                                            const quillmere_tool_support::ArchiveEnvironment& environment,
                                            std::FILE* standard_output, std::FILE* standard_error) {
    // A failure to find or open either archive is passed up unchanged.
    auto world = quillmere_tool_support::open_world(request.archives, environment);
    if (!world) return std::unexpected(std::move(world).error());
    // The landblock's hex name opens every message below.
    const std::string name = quillmere_dat::file_ids::landblock_hex(request.landblock);

    quillmere_world::LandblockBaker baker(*world, request.math_mode);
    // The trace is empty when the landblock yields no terrain, whether the terrain record is
    // absent or could not be read.
    const auto trace = quillmere_world::trace_landblock(baker, request.landblock);
    const auto problems = baker.take_problems();
    if (!problems.empty()) {
        // Without terrain there is nothing to trace (that problem comes
        // first); without the objects record the bake has no buildings, and
        // without a damaged scene or model it has neither its objects nor its
        // mesh, which the user may accept.
        const auto describe = [&name](const quillmere_world::RecordProblem& problem) {
            // A landblock's own record is named by its id alone; a record from the portal side is
            // prefixed with its kind name.
            const std::string record =
                problem.landblock_record()
                    ? "record " + quillmere_dat::file_ids::file_id_text(problem.file_id)
                    : std::string(quillmere_dat::record_kind_name(problem.kind)) + " " +
                          quillmere_dat::file_ids::file_id_text(problem.file_id);
            return "landblock " + name + ": " + record + " cannot be read: " + problem.reason;
        };
        const auto without = [](const quillmere_world::RecordProblem& problem) {
            return std::string(problem.landblock_record() ? "without its buildings" : "without it");
        };
        // Without a trace, damaged terrain left nothing to trace, so the run fails even when
        // damage is accepted. Only the first problem is described in full and the rest are
        // counted, so three problems end in "(and 2 more)".
        if (!trace || !request.accept_damaged) {
            std::string message = describe(problems.front());
            if (trace) message += " (give --accept-damaged to trace the landblock " + without(problems.front()) + ")";
            if (problems.size() > 1) message += " (and " + std::to_string(problems.size() - 1) + " more)";
            return std::unexpected(ContextError(message));
        }
        // Once accepted, each problem is still reported, followed by what the trace went without.
        for (const auto& problem : problems) {
            std::fprintf(standard_error, "scenery-bake: %s: traced %s\n", describe(problem).c_str(),
                         without(problem).c_str());
        }
    }
    // This point is reached only with no problems, because a missing trace with problems has
    // already returned. So the terrain record is absent from the cell archive.
    if (!trace) {
        return std::unexpected(
            ContextError("landblock " + name + " has no terrain in " + utf8_text(world->cell_path)));
    }
    if (!request.out) return quillmere_tool_support::write_standard_output(*trace, standard_output);
    return quillmere_tool_support::replace_file(*request.out, *trace);
}

}  // namespace scenery_bake_tool
