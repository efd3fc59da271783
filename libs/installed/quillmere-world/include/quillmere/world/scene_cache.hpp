#pragma once

#include <quillmere/world/record_problem.hpp>

#include <quillmere/dat/file_source.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/scenery_bake/baker.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace quillmere_world {

// Scenes by file id from the portal archive, for one run. Every answer is
// kept, failures included, so each id is read and decoded at most once per
// run; a missing or undecodable scene is never retried. With a `damage`
// log, every answer for a damaged scene is noted in it with the reason: one
// that is there but cannot be read or decoded, and one whose block chain
// comes back on itself (its answer is what its bytes decode to).
class SceneCache final : public quillmere_scenery_bake::SceneLookup {
public:
    explicit SceneCache(const quillmere_dat::FileSource& portal, DamageLog* damage = nullptr)
        : portal_(portal), damage_(damage) {}

    // The scene, or nullptr. Entries are never removed, so the scene stays
    // valid for the cache's life.
    const quillmere_dat::file_type::scene::Scene* find_scene(std::uint32_t scene_id) override;

private:
    const quillmere_dat::FileSource& portal_;
    DamageLog* damage_;
    std::unordered_map<std::uint32_t, std::optional<quillmere_dat::file_type::scene::Scene>> scenes_;
    std::unordered_map<std::uint32_t, DamagedRecord> damaged_;  // by scene id
};

}  // namespace quillmere_world
