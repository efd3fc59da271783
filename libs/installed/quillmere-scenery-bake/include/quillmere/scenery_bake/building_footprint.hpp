#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/scenery_bake/baker.hpp>
#include <quillmere/scenery_bake/math.hpp>

#include <span>
#include <vector>

namespace quillmere_scenery_bake {

// A building's footprint: its model's mesh turned by the building's heading
// (twice the angle of atan2(z, w), in single precision) and moved to its
// origin. The building's scale and height are not applied.
[[nodiscard]] Footprint building_footprint(std::span<const quillmere_common::math::Vector3> mesh,
                                           const quillmere_dat::landblock::Frame& frame,
                                           math::MathMode math_mode = math::MathMode::platform);

// The footprints of a landblock's buildings that have a mesh, in order; each
// building's model is asked of `meshes` once.
[[nodiscard]] std::vector<Footprint> building_footprints(const quillmere_dat::landblock::LandblockInfo& info,
                                                         MeshLookup& meshes,
                                                         math::MathMode math_mode = math::MathMode::platform);

}  // namespace quillmere_scenery_bake
