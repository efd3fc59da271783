#pragma once

#include "run_result.hpp"

#include <quillmere/dat/file_source.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/scenery_bake/math.hpp>

#include <cstdint>
#include <span>

namespace scenery_bake_determinism {

// One baking run over `landblocks` with the math of `math_mode`, with caches
// of its own: an entry per landblock, in order. Never fails: a landblock
// whose terrain is missing or undecodable gets no lines, one whose object
// record is missing or undecodable is baked without building footprints.
[[nodiscard]] RunResult bake_ring_to_lines(const quillmere_dat::file_type::region::Region& region,
                                           const quillmere_dat::FileSource& portal,
                                           const quillmere_dat::FileSource& cell,
                                           std::span<const std::uint16_t> landblocks,
                                           quillmere_scenery_bake::math::MathMode math_mode =
                                               quillmere_scenery_bake::math::MathMode::platform);

}  // namespace scenery_bake_determinism
