/*
 * Bakes each landblock of a run with one LandblockBaker and turns its placements into text lines,
 * one LineList per landblock, every list drawing its memory from the run's memory resource.
 */
#include "bake_ring.hpp"

#include <quillmere/scenery_format/placement_line.hpp>

#include <string>

namespace scenery_bake_determinism {

LineList landblock_lines(quillmere_world::LandblockBaker& baker, std::uint16_t landblock,
                         std::pmr::memory_resource* memory) {
    LineList lines(memory);
    // A failed bake leaves the list empty, yet the landblock still gets its entry.
    if (const auto bake = baker.bake(landblock)) {
        lines.reserve(bake->placements.size(), quillmere_scenery_format::typical_placement_line_size);
        std::string scratch;
        // One scratch string is cleared and reused for every placement, and push_back copies it
        // into the list's buffer.
        scratch.reserve(512);
        for (const auto& placement : bake->placements) {
            scratch.clear();
            quillmere_scenery_format::append_placement_line(scratch, placement);
            lines.push_back(scratch);
        }
    }
    return lines;
}

RunResult bake_ring_to_lines(const quillmere_dat::file_type::region::Region& region,
                             const quillmere_dat::FileSource& portal, const quillmere_dat::FileSource& cell,
                             std::span<const std::uint16_t> landblocks,
                             quillmere_scenery_bake::math::MathMode math_mode) {
    quillmere_world::LandblockBaker baker(region, portal, cell, math_mode);
    RunResult run;
    run.reserve(landblocks.size());
    for (const std::uint16_t landblock : landblocks) {
        run.push_back({landblock, landblock_lines(baker, landblock, run.memory())});
    }
    return run;
}

}  // namespace scenery_bake_determinism
