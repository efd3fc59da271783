#pragma once

#include <quillmere/world/record_problem.hpp>

#include <quillmere/common/math.hpp>
#include <quillmere/dat/file_source.hpp>
#include <quillmere/scenery_bake/baker.hpp>
#include <quillmere/scenery_bake/model_mesh.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillmere_world {

using quillmere_scenery_bake::Mesh;

// The vertices of graphics object `id` (any order), or nothing when it is
// missing, undecodable or has no vertices.
[[nodiscard]] std::optional<Mesh> gfx_local_mesh(const quillmere_dat::FileSource& portal, std::uint32_t id);

// Meshes by model id from the portal archive, for one run: a graphics object
// (0x01......) gives its own mesh, a setup (0x02......) the union of its
// parts' (quillmere/scenery_bake/model_mesh.hpp); any other kind gives
// nothing without a read. Each graphics object is read
// once, whether asked for itself or as a part, and every answer is kept,
// failures included, except setup unions past `budget_bytes`: those are
// made again from the kept parts on each request. With a `damage` log,
// every answer that a damaged graphics object or setup went into (one that
// is there but cannot be read or decoded, or whose block chain comes back on
// itself) is noted in it: a model's own, and a setup's whose record or parts
// are damaged.
class MeshCache final : public quillmere_scenery_bake::MeshLookup {
public:
    // 256 MiB of setup unions: far above any real world's, and a bound on
    // what a world of many setups over one huge part can make the cache hold.
    static constexpr std::size_t default_budget_bytes = std::size_t{256} << 20;

    explicit MeshCache(const quillmere_dat::FileSource& portal, std::size_t budget_bytes = default_budget_bytes,
                       DamageLog* damage = nullptr)
        : portal_(portal), budget_bytes_(budget_bytes), damage_(damage) {}

    std::optional<std::span<const quillmere_common::math::Vector3>> find_mesh(std::uint32_t model_id) override;

private:
    // A setup's union, and whether a damaged record went into it.
    struct SetupMesh {
        std::optional<Mesh> mesh;
        bool damaged = false;
    };

    const std::optional<Mesh>& graphics_object(std::uint32_t id);
    const std::optional<Mesh>& setup(std::uint32_t id);
    // Notes the damaged records that went into setup `id` (itself or its parts).
    void note_setup_damage(std::uint32_t id);
    void note_damage(std::uint32_t id);

    const quillmere_dat::FileSource& portal_;
    std::size_t budget_bytes_;
    DamageLog* damage_;
    std::size_t setup_bytes_ = 0;
    std::unordered_map<std::uint32_t, std::optional<Mesh>> graphics_objects_;
    std::unordered_map<std::uint32_t, SetupMesh> setups_;
    std::optional<Mesh> unkept_;  // the last union past the budget
    std::unordered_map<std::uint32_t, DamagedRecord> damaged_;  // graphics objects and setups, by id
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> setup_damage_;  // the damaged records of a setup
};

}  // namespace quillmere_world
