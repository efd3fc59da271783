/*
 * Turns building meshes into flat footprints. Each vertex is turned about the vertical axis by the
 * heading taken from the frame's quaternion, moved by the frame's origin, and has its x and y
 * added to the footprint. building_footprints skips buildings whose model has no mesh.
 */
#include <quillmere/scenery_bake/building_footprint.hpp>

namespace quillmere_scenery_bake {

Footprint building_footprint(std::span<const quillmere_common::math::Vector3> mesh,
                             const quillmere_dat::landblock::Frame& frame, math::MathMode math_mode) {
    float angle = math::atan2(frame.orientation.z, frame.orientation.w, math_mode);
    // The heading is twice atan2(z, w). For example, w = z = 0.7071 gives 0.785, doubled to 1.571,
    // a quarter turn.
    angle = angle + angle;
    const auto [s, c] = math::sincos(angle, math_mode);
    Footprint footprint;
    for (const auto& v : mesh) {
        const float fx = (c * v.x - s * v.y) + frame.origin.x;
        const float fy = (c * v.y + s * v.x) + frame.origin.y;
        footprint.include(fx, fy);
    }
    return footprint;
}

std::vector<Footprint> building_footprints(const quillmere_dat::landblock::LandblockInfo& info, MeshLookup& meshes,
                                          math::MathMode math_mode) {
    std::vector<Footprint> footprints;
    footprints.reserve(info.buildings.size());
    for (const auto& building : info.buildings) {
        const auto mesh = meshes.find_mesh(building.model_id);
        if (!mesh) continue;
        footprints.push_back(building_footprint(*mesh, building.frame, math_mode));
    }
    return footprints;
}

}  // namespace quillmere_scenery_bake
