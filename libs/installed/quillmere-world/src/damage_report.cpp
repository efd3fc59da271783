/*
 * Gathers bake problems into one report: a landblock's own damaged records are kept as met, each
 * portal record once by file id with the landblocks that met it, and each add counts one landblock
 * if any own record was damaged.
 */
#include <quillmere/world/damage_report.hpp>

namespace quillmere_world {

void DamageReport::add(const std::vector<RecordProblem>& problems) {
    bool own_damaged = false;
    for (const auto& problem : problems) {
        if (problem.landblock_record()) {
            own_damaged = true;
            landblock_problems_.push_back(problem);
            continue;
        }
        const auto [at, added] = portal_index_.try_emplace(problem.file_id, portal_records_.size());
        if (added) portal_records_.push_back({problem.file_id, problem.kind, problem.reason, {}, problem.baked_as_read});
        auto& landblocks = portal_records_[at->second].landblocks;
        // Compares only with the last landblock listed, so repeats of one record within a
        // landblock's problems list that landblock once.
        if (landblocks.empty() || landblocks.back() != problem.landblock) landblocks.push_back(problem.landblock);
    }
    if (own_damaged) ++damaged_;
}

}  // namespace quillmere_world
