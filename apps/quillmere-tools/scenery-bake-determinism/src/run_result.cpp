/*
 * Gives each run its own RunMemory for its entries' lines, and lists the check's square through
 * the world library's rectangle between the two corner ids.
 */
#include "run_result.hpp"

#include <quillmere/world/landblocks.hpp>

namespace scenery_bake_determinism {

RunResult::RunResult() : memory_(std::make_unique<RunMemory>()) {}

RunResult::RunResult(std::initializer_list<LandblockLines> entries) : RunResult() {
    entries_.assign(entries.begin(), entries.end());
}

RunResult::~RunResult() = default;

std::vector<std::uint16_t> landblock_square() { return quillmere_world::landblock_rectangle(square_first_corner, square_last_corner); }

}  // namespace scenery_bake_determinism
