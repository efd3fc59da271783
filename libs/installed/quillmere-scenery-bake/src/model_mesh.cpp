/*
 * Reduces models to flat vertex lists: a graphics object gives its vertices' origins, and a setup
 * joins its distinct parts' lists. Either gives nothing rather than an empty list.
 */
#include <quillmere/scenery_bake/model_mesh.hpp>

#include <unordered_set>

namespace quillmere_scenery_bake {

std::optional<Mesh> graphics_object_mesh(const quillmere_dat::file_type::gfx_obj::GfxObj& object) {
    const auto& vertices = object.vertex_array.vertices;
    if (vertices.empty()) return std::nullopt;
    Mesh mesh;
    mesh.reserve(vertices.size());
    for (const auto& [vertex_id, vertex] : vertices) mesh.push_back(vertex.origin);
    return mesh;
}

std::optional<Mesh> setup_mesh(const quillmere_dat::file_type::setup_model::SetupModel& setup,
                               const PartMesh& part_mesh) {
    std::optional<Mesh> combined;
    std::unordered_set<std::uint32_t> taken;
    for (const std::uint32_t part : setup.parts) {
        // The repeat check comes before the lookup, so a part listed twice is looked up only once.
        if (!taken.insert(part).second) continue;
        const auto& mesh = part_mesh(part);
        if (!mesh) continue;
        // Created only at the first part that has a mesh, so a setup with no such part returns
        // nothing.
        if (!combined) combined.emplace();
        combined->insert(combined->end(), mesh->begin(), mesh->end());
    }
    return combined;
}

}  // namespace quillmere_scenery_bake
