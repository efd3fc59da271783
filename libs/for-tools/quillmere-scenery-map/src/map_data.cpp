/*
 * Bakes each requested landblock and keeps what a map draws: terrain heights and words, building
 * footprints, placements with their model's extent, and, when asked, dropped objects with the
 * figures their tests compared. One LandblockBaker handles every landblock in the order given. An
 * Extents cache reads meshes from that baker's mesh cache, so each model's extent is worked out
 * once per map. A fresh DropRecorder per landblock goes to the bake as its observer only when
 * drops are wanted. The baker's problems are taken after every landblock and added both to its
 * entry and to the map's report.
 */
#include <quillmere/scenery_map/map_data.hpp>

#include <quillmere/world/landblock_baker.hpp>

#include <quillmere/dat/file_type/object_desc.hpp>

#include <map>

namespace quillmere_scenery_map {

namespace {

// Each drop carries the threshold of whichever vertex the baker reported last before it, since
// that value is only kept between calls.
class DropRecorder final : public quillmere_scenery_bake::ObjectObserver {
public:
    struct Drop {
        ConsideredObject object;
        DropFigures figures;
    };

    void vertex_considered(const quillmere_scenery_bake::ConsideredVertex& vertex) override {
        frequency_threshold_ = vertex.frequency_threshold;
    }
    void object_considered(const ConsideredObject& object) override {
        // Placed objects are skipped here because collect_map takes them from the bake's own
        // placements.
        if (object.fate == quillmere_scenery_bake::ObjectFate::placed) return;
        DropFigures figures;
        figures.frequency_threshold = frequency_threshold_;
        // Without a description, every figure but the threshold stays at zero. The numbers are
        // copied now because the scene's description is gone after the bake.
        if (const auto* description = object.description) {
            figures.frequency = description->frequency;
            figures.skip_marker = description->skip_marker;
            figures.min_slope = description->min_slope;
            figures.max_slope = description->max_slope;
        }
        dropped.push_back({object, figures});
    }
    std::vector<Drop> dropped;

private:
    double frequency_threshold_ = 0.0;
};

// Model extents by id, from the meshes the bake already fetched.
class Extents {
public:
    explicit Extents(quillmere_world::MeshCache& meshes) : meshes_(meshes) {}

    // Absence is cached too: a model without a mesh is stored as an empty extent, so it is not
    // looked up again.
    std::optional<Footprint> of(std::uint32_t model_id) {
        if (const auto it = known_.find(model_id); it != known_.end()) return it->second;
        std::optional<Footprint> extent;
        if (const auto mesh = meshes_.find_mesh(model_id)) {
            extent.emplace();
            // The extent covers only the mesh's x and y, in the model's frame and unscaled;
            // scaling happens when a marker is drawn.
            for (const auto& vertex : *mesh) extent->include(vertex.x, vertex.y);
        }
        known_.emplace(model_id, extent);
        return extent;
    }

private:
    quillmere_world::MeshCache& meshes_;
    std::map<std::uint32_t, std::optional<Footprint>> known_;
};

}  // namespace

MapData collect_map(const quillmere_world::World& world, std::span<const std::uint16_t> landblocks, bool with_drops,
                    quillmere_scenery_bake::math::MathMode math_mode) {
    quillmere_world::LandblockBaker baker(world, math_mode);
    Extents extents(baker.meshes());

    MapData map;
    map.with_drops = with_drops;
    map.landblocks.reserve(landblocks.size());
    for (const std::uint16_t landblock : landblocks) {
        LandblockMap entry;
        entry.landblock = landblock;
        DropRecorder drops;
        // The recorder is local to this iteration, so its list of drops holds this landblock's
        // drops only.
        auto bake = baker.bake(landblock, with_drops ? &drops : nullptr);
        // A failed bake still yields an entry with no terrain or placements, but with its damage.
        // So map.landblocks gets exactly one entry per input landblock.
        if (bake) {
            entry.terrain = Terrain{quillmere_scenery_bake::height::vertex_heights(world.region, bake->terrain),
                                    bake->terrain.terrain};
            entry.buildings = std::move(bake->buildings);
            entry.placed.reserve(bake->placements.size());
            for (const auto& placement : bake->placements) {
                // Only the placement is filled in; the rest of the ConsideredObject keeps its
                // defaults.
                ConsideredObject placed;
                placed.placement = placement;
                entry.placed.push_back({placed, extents.of(placement.obj_id), {}});
            }
            entry.dropped.reserve(drops.dropped.size());
            for (const auto& dropped : drops.dropped) {
                // Only objects that got as far as the mesh step have a model
                // known to have a mesh; asking for others would read models
                // the bake never needed.
                std::optional<Footprint> extent;
                if (dropped.object.fate == quillmere_scenery_bake::ObjectFate::dropped_by_overlap) {
                    extent = extents.of(dropped.object.placement.obj_id);
                }
                entry.dropped.push_back({dropped.object, extent, dropped.figures});
            }
        }
        // Problems are taken after every landblock, whether or not its bake succeeded, so a
        // missing or damaged landblock still reports them.
        entry.damage = baker.take_problems();
        map.damage.add(entry.damage);
        map.landblocks.push_back(std::move(entry));
    }
    return map;
}

}  // namespace quillmere_scenery_map
