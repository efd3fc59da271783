// The baker's observer on the demo world's square, baked as the check bakes
// it: every object considered is reported once, watching changes nothing,
// and the demo world exercises every reason to drop an object but the slope
// test, which the check leaves off.

#include "fetch_record.hpp"
#include "object_recorder.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/scenery_bake/building_footprint.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/world/mesh_cache.hpp>
#include <quillmere/world/scene_cache.hpp>
#include <quillmere/world/world.hpp>

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/scenery_bake/baker.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using quillmere_scenery_bake::ConsideredObject;
using quillmere_scenery_bake::ObjectFate;
using quillmere_scenery_bake::SceneryPlacement;
namespace world = quillmere_world;
namespace file_ids = quillmere_dat::file_ids;

namespace {

// The world's scene cache, noting how many objects each scene it hands out
// has: the objects the baker must then consider.
class CountingScenes final : public quillmere_scenery_bake::SceneLookup {
public:
    // The wrapped SceneCache does the actual lookups in the portal archive; this class only adds
    // the counting.
    explicit CountingScenes(const quillmere_dat::FileSource& portal) : cache_(portal) {}
    const quillmere_dat::file_type::scene::Scene* find_scene(std::uint32_t id) override {
        const auto* scene = cache_.find_scene(id);
        // Only scenes that are found add a count, so a missing scene expects no reports.
        if (scene != nullptr) object_counts.push_back(scene->objects.size());
        return scene;
    }
    // Filled in the order the baker asks for scenes, which is also the order its reports must
    // follow.
    std::vector<std::size_t> object_counts;

private:
    world::SceneCache cache_;
};

}  // namespace

// Bakes each landblock twice: once watched through the scenery baker directly and once through a
// LandblockBaker with no observer.
TEST(DemoDrops, EveryObjectIsReportedOnceAndEveryReasonButSlopeOccurs) {
    auto portal = quillmere_dat::DatDatabase::open(test_world::demo().portal);
    auto cell = quillmere_dat::DatDatabase::open(test_world::demo().cell);
    ASSERT_TRUE(portal && cell);
    const auto region = world::read_region(*portal);
    ASSERT_TRUE(region.has_value());

    CountingScenes scenes(*portal);
    world::MeshCache meshes(*portal);
    // This baker has no observer and serves as the reference output for the watched bake.
    world::LandblockBaker plain(*region, *portal, *cell);
    // Tallied over the whole square, since a given drop reason may occur on only some landblocks.
    std::map<ObjectFate, std::size_t> fates;
    std::size_t placed_total = 0;

    for (const std::uint16_t landblock : world::landblock_rectangle(0xA3AE, 0xAFBA)) {
        // Labels any failure inside this iteration with the landblock being baked.
        SCOPED_TRACE(quillmere_dat::file_ids::landblock_hex(landblock));
        const auto terrain =
            world::fetch_record<quillmere_dat::landblock::CellLandblock>(*cell, file_ids::landblock_terrain(landblock));
        // A landblock with no terrain record is skipped before either bake runs.
        if (!terrain) continue;
        std::vector<quillmere_scenery_bake::Footprint> buildings;
        // With no objects record, the building list stays empty.
        if (const auto info = world::fetch_record<quillmere_dat::landblock::LandblockInfo>(
                *cell, file_ids::landblock_objects(landblock))) {
            buildings = quillmere_scenery_bake::building_footprints(*info, meshes);
        }

        world_test::ObjectRecorder recorder;
        // Cleared so that only this landblock's scene requests set the expected reports.
        scenes.object_counts.clear();
        // The landblock in the high 16 bits forms the id base; for example 0xA9B4 gives
        // 0xA9B40000.
        const auto watched = quillmere_scenery_bake::bake_landblock_impl(
            *region, *terrain, std::uint32_t{landblock} << 16, scenes, meshes, buildings, {.observer = &recorder});
        const auto unwatched = plain.bake(landblock);
        ASSERT_TRUE(unwatched.has_value());
        // Watching must not change the placements.
        ASSERT_EQ(watched, unwatched->placements);

        // One report per object of every scene handed out, in scene order.
        std::vector<std::uint32_t> expected_indices;
        // Each scene's objects are numbered from zero; counts {2, 3} expect indices 0, 1, 0, 1, 2.
        for (const std::size_t count : scenes.object_counts) {
            for (std::uint32_t j = 0; j < count; ++j) expected_indices.push_back(j);
        }
        std::vector<std::uint32_t> indices;
        std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> keys;
        std::vector<SceneryPlacement> placed;
        for (const auto& seen : recorder.seen) {
            indices.push_back(seen.placement.source_obj_idx);
            // An object is keyed by cell x, cell y and index, so a set smaller than the report
            // list means some object was reported twice.
            keys.insert({seen.placement.source_cell_x, seen.placement.source_cell_y, seen.placement.source_obj_idx});
            ++fates[seen.fate];
            // Placed reports are kept in report order and must match the baked placements exactly,
            // order included.
            if (seen.fate == ObjectFate::placed) placed.push_back(seen.placement);
        }
        EXPECT_EQ(indices, expected_indices);
        EXPECT_EQ(keys.size(), recorder.seen.size());
        EXPECT_EQ(placed, watched);
        placed_total += placed.size();
    }

    // The sum of placements over the square must match the golden count.
    EXPECT_EQ(std::to_string(placed_total), test_world::golden().at("placements"));
    // Every fate except slope must occur at least once somewhere in the square.
    for (const ObjectFate fate :
         {ObjectFate::placed, ObjectFate::dropped_by_frequency, ObjectFate::dropped_by_skip_marker,
          ObjectFate::dropped_out_of_bounds, ObjectFate::dropped_on_road, ObjectFate::dropped_without_mesh,
          ObjectFate::dropped_by_overlap}) {
        EXPECT_GT(fates[fate], 0U) << quillmere_scenery_bake::fate_name(fate);
    }
    // The demo world never drops an object by slope.
    EXPECT_EQ(fates[ObjectFate::dropped_by_slope], 0U);
}
