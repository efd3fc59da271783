/*
 * Builds footprint meshes for models from the portal archive and caches them for one run.
 * find_mesh looks a model id up in the map. On a miss it asks build, which picks gfx_local_mesh or
 * setup_mesh by the id's model kind. The answer is stored whether or not it holds a mesh, so each
 * model is built at most once.
 */
#include <quillmere/world/mesh_cache.hpp>

#include <quillmere/world/fetch_record.hpp>

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>

namespace quillmere_world {

using quillmere_dat::file_type::gfx_obj::GfxObj;
using quillmere_dat::file_type::setup_model::SetupModel;

std::optional<Mesh> gfx_local_mesh(const quillmere_dat::FileSource& portal, std::uint32_t id) {
    const auto object = fetch_record<GfxObj>(portal, id);
    if (!object || object->vertex_array.vertices.empty()) return std::nullopt;
    Mesh mesh;
    mesh.reserve(object->vertex_array.vertices.size());
    // Only each vertex's position is kept, and the keys are dropped.
    for (const auto& [vertex_id, vertex] : object->vertex_array.vertices) mesh.push_back(vertex.origin);
    return mesh;
}

std::optional<std::span<const quillmere_common::math::Vector3>> MeshCache::find_mesh(std::uint32_t model_id) {
    auto it = meshes_.find(model_id);
    // unordered_map keeps its elements in place across later inserts, so spans returned earlier
    // stay valid.
    if (it == meshes_.end()) it = meshes_.emplace(model_id, build(model_id)).first;
    if (!it->second) return std::nullopt;
    return std::span<const quillmere_common::math::Vector3>(*it->second);
}

std::optional<Mesh> MeshCache::build(std::uint32_t model_id) const {
    switch (quillmere_dat::file_ids::model_kind(model_id)) {
        case quillmere_dat::file_ids::graphics_object_kind: return gfx_local_mesh(portal_, model_id);
        case quillmere_dat::file_ids::setup_model_kind: return setup_mesh(model_id);
        default: return std::nullopt;
    }
}

std::optional<Mesh> MeshCache::setup_mesh(std::uint32_t setup_id) const {
    const auto setup = fetch_record<SetupModel>(portal_, setup_id);
    if (!setup || setup->parts.empty()) return std::nullopt;
    Mesh combined;
    for (const std::uint32_t part : setup->parts) {
        // A part that is missing or has no vertices is skipped. A setup of part A (4 vertices), a
        // missing B and A again gives 8 vertices.
        if (auto mesh = gfx_local_mesh(portal_, part)) combined.insert(combined.end(), mesh->begin(), mesh->end());
    }
    if (combined.empty()) return std::nullopt;
    return combined;
}

}  // namespace quillmere_world
