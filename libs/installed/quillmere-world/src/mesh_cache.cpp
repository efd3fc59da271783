#include <quillmere/world/mesh_cache.hpp>

#include "fetch_record.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/scenery_bake/model_mesh.hpp>


namespace quillmere_world {

using quillmere_common::math::Vector3;
using quillmere_dat::file_type::gfx_obj::GfxObj;
using quillmere_dat::file_type::setup_model::SetupModel;

std::optional<Mesh> gfx_local_mesh(const quillmere_dat::FileSource& portal, std::uint32_t id) {
    const auto object = fetch_record<GfxObj>(portal, id);
    if (!object) return std::nullopt;
    return quillmere_scenery_bake::graphics_object_mesh(*object);
}

std::optional<std::span<const Vector3>> MeshCache::find_mesh(std::uint32_t model_id) {
    const std::optional<Mesh>* mesh = nullptr;
    switch (quillmere_dat::file_ids::model_kind(model_id)) {
        case quillmere_dat::file_ids::graphics_object_kind: mesh = &graphics_object(model_id); break;
        case quillmere_dat::file_ids::setup_model_kind: mesh = &setup(model_id); break;
        default: return std::nullopt;
    }
    if (!*mesh) return std::nullopt;
    return std::span<const Vector3>(**mesh);
}

const std::optional<Mesh>& MeshCache::graphics_object(std::uint32_t id) {
    auto it = graphics_objects_.find(id);
    if (it == graphics_objects_.end()) it = graphics_objects_.emplace(id, gfx_local_mesh(portal_, id)).first;
    return it->second;
}

const std::optional<Mesh>& MeshCache::setup(std::uint32_t id) {
    if (const auto it = setups_.find(id); it != setups_.end()) return it->second;
    const auto model = fetch_record<SetupModel>(portal_, id);
    std::optional<Mesh> combined;
    if (model) {
        combined = quillmere_scenery_bake::setup_mesh(
            *model, [this](std::uint32_t part) -> const std::optional<Mesh>& { return graphics_object(part); });
    }
    const std::size_t size = combined ? combined->size() * sizeof(Vector3) : 0;
    // Setups that share parts each hold a copy of them: past the budget a
    // setup's union is made again on each request (from parts already read)
    // rather than kept, so many setups over one large part cannot fill the
    // memory. Failures and empty setups are always kept.
    if (setup_bytes_ + size > budget_bytes_) {
        unkept_ = std::move(combined);
        return unkept_;
    }
    setup_bytes_ += size;
    return setups_.emplace(id, std::move(combined)).first->second;
}

}  // namespace quillmere_world
