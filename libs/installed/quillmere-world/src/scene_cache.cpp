/*
 * Reads each scene from the portal once and keeps the result by id, whether it decoded or not. A
 * read with a problem is remembered in damaged_ and is noted to the attached log on every request.
 * The returned pointer points into scenes_, and it is nullptr for a missing or undecodable scene.
 */
#include <quillmere/world/scene_cache.hpp>

#include "fetch_record.hpp"

namespace quillmere_world {

using quillmere_dat::file_type::scene::Scene;

const Scene* SceneCache::find_scene(std::uint32_t scene_id) {
    auto it = scenes_.find(scene_id);
    if (it == scenes_.end()) {
        auto read = read_record<Scene>(portal_, scene_id);
        if (read.problem) {
            damaged_.emplace(scene_id, DamagedRecord{scene_id, quillmere_dat::RecordKind::scene,
                                                     std::move(*read.problem), read.record.has_value()});
        }
        // An empty result is stored too, so missing and undecodable scenes are read only once.
        it = scenes_.emplace(scene_id, std::move(read.record)).first;
    }
    if (damage_ != nullptr) {
        if (const auto damaged = damaged_.find(scene_id); damaged != damaged_.end()) {
            damage_->note(damaged->second);
        }
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace quillmere_world
