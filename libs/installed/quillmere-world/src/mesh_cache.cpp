/*
 * Builds vertex meshes for graphics objects and setups from the portal source and keeps them by
 * id, so each record is read at most once. find_mesh picks graphics_object or setup by the id's
 * model kind. setup builds its union through graphics_object, so parts are shared across setups. A
 * record read with a problem is stored in damaged_, and when a log is attached it is noted again
 * on every answer that uses it, including each damaged part of a setup. Kept setup unions count
 * against budget_bytes_.
 */
#include <quillmere/world/mesh_cache.hpp>

#include "fetch_record.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/scenery_bake/model_mesh.hpp>

#include <algorithm>

namespace quillmere_world {

using quillmere_common::math::Vector3;
using quillmere_dat::RecordKind;
using quillmere_dat::file_type::gfx_obj::GfxObj;
using quillmere_dat::file_type::setup_model::SetupModel;

// Reads and builds without any caching. It gives nullopt when fetch_record yields no object.
std::optional<Mesh> gfx_local_mesh(const quillmere_dat::FileSource& portal, std::uint32_t id) {
    const auto object = fetch_record<GfxObj>(portal, id);
    if (!object) return std::nullopt;
    return quillmere_scenery_bake::graphics_object_mesh(*object);
}

// The span points into cached storage, or into unkept_ for a setup past the budget. The next setup
// request past the budget overwrites unkept_.
std::optional<std::span<const Vector3>> MeshCache::find_mesh(std::uint32_t model_id) {
    const std::optional<Mesh>* mesh = nullptr;
    switch (quillmere_dat::file_ids::model_kind(model_id)) {
        case quillmere_dat::file_ids::graphics_object_kind: mesh = &graphics_object(model_id); break;
        case quillmere_dat::file_ids::setup_model_kind: mesh = &setup(model_id); break;
        default: return std::nullopt;
    }
    // Gives nullopt both for a record that is absent or did not decode and for a record that
    // produced no mesh.
    if (!*mesh) return std::nullopt;
    return std::span<const Vector3>(**mesh);
}

void MeshCache::note_damage(std::uint32_t id) {
    // Only ids stored in damaged_ are noted, so a missing record with no problem is never
    // reported.
    if (damage_ == nullptr) return;
    if (const auto damaged = damaged_.find(id); damaged != damaged_.end()) {
        damage_->note(damaged->second);
    }
}

// setup_damage_ lists the setup's own id when it failed, plus each damaged part, so one call notes
// all of them.
void MeshCache::note_setup_damage(std::uint32_t id) {
    if (const auto records = setup_damage_.find(id); records != setup_damage_.end()) {
        for (const std::uint32_t record : records->second) note_damage(record);
    }
}

const std::optional<Mesh>& MeshCache::graphics_object(std::uint32_t id) {
    // The first request stores its result even when it is nullopt, so failed or absent objects are
    // not read again.
    auto it = graphics_objects_.find(id);
    if (it == graphics_objects_.end()) {
        auto object = read_record<GfxObj>(portal_, id);
        std::optional<Mesh> mesh;
        if (object.problem) {
            // The last field records whether a record still came back despite the problem.
            damaged_.emplace(id, DamagedRecord{id, RecordKind::gfxobj, std::move(*object.problem),
                                               object.record.has_value()});
        }
        if (object.record) mesh = quillmere_scenery_bake::graphics_object_mesh(*object.record);
        it = graphics_objects_.emplace(id, std::move(mesh)).first;
    }
    // Damage is noted on every call, not only the first, so each answer reports what it was made
    // from.
    note_damage(id);
    return it->second;
}

const std::optional<Mesh>& MeshCache::setup(std::uint32_t id) {
    if (const auto it = setups_.find(id); it != setups_.end()) {
        // The damaged flag skips the setup_damage_ lookup for sound setups.
        if (it->second.damaged) note_setup_damage(id);
        return it->second.mesh;
    }
    auto model = read_record<SetupModel>(portal_, id);
    std::optional<Mesh> combined;
    std::vector<std::uint32_t> damage;
    if (model.problem) {
        damaged_.emplace(id, DamagedRecord{id, RecordKind::setup, std::move(*model.problem), model.record.has_value()});
        damage.push_back(id);
    }
    if (model.record) {
        combined = quillmere_scenery_bake::setup_mesh(
            *model.record, [this, &damage](std::uint32_t part) -> const std::optional<Mesh>& {
                const auto& mesh = graphics_object(part);
                if (damaged_.contains(part) && std::ranges::find(damage, part) == damage.end()) {
                    damage.push_back(part);
                }
                return mesh;
            });
    }
    const bool damaged = !damage.empty();
    // Only damaged setups get an entry. emplace keeps the first list when a setup past the budget
    // is built again.
    if (damaged) setup_damage_.emplace(id, std::move(damage));
    note_setup_damage(id);
    // A union of 3 vertices counts 3 * sizeof(Vector3) bytes. Failures and empty unions count 0.
    const std::size_t size = combined ? combined->size() * sizeof(Vector3) : 0;
    // Setups that share parts each hold a copy of them: past the budget a
    // setup's union is made again on each request (from parts already read)
    // rather than kept, so many setups over one large part cannot fill the
    // memory. Failures and empty setups are always kept.
    if (setup_bytes_ + size > budget_bytes_) {
        // The setup record is not stored in setups_, so the next request reads it again, while its
        // parts come from graphics_objects_.
        unkept_ = std::move(combined);
        return unkept_;
    }
    // Only kept unions add to setup_bytes_, so a union that exactly reaches the budget is still
    // kept.
    setup_bytes_ += size;
    return setups_.emplace(id, SetupMesh{std::move(combined), damaged}).first->second.mesh;
}

}  // namespace quillmere_world
