#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/scenery_bake/baker.hpp>
#include <quillmere/scenery_bake/math.hpp>

#include <span>
#include <vector>

namespace quillmere_world {

class MeshCache;

// A building's footprint: its model's mesh turned by the building's heading
// (twice the angle of atan2(z, w), in single precision) and moved to its
// origin. The building's scale and height are not applied.
[[nodiscard]] quillmere_scenery_bake::Footprint building_footprint(
    std::span<const quillmere_common::math::Vector3> mesh, const quillmere_dat::landblock::Frame& frame,
    quillmere_scenery_bake::math::MathMode math_mode = quillmere_scenery_bake::math::MathMode::platform);

// The footprints of a landblock's buildings that have a mesh, in order.
[[nodiscard]] std::vector<quillmere_scenery_bake::Footprint> building_footprints(
    const quillmere_dat::landblock::LandblockInfo& info, MeshCache& meshes,
    quillmere_scenery_bake::math::MathMode math_mode = quillmere_scenery_bake::math::MathMode::platform);

}  // namespace quillmere_world
