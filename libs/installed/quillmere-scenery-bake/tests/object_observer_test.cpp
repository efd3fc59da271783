// The baker's observer hears about every object it considers, with the test
// that decided it, and watching changes neither the placements nor the
// lookups the baker makes.

#include "baker_fixtures.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace baker_fixtures;
using quillmere_scenery_bake::ConsideredObject;
using quillmere_scenery_bake::fate_name;
using quillmere_scenery_bake::ObjectFate;
using quillmere_scenery_bake::ObjectObserver;

namespace {

class Recorder final : public ObjectObserver {
public:
    void object_considered(const ConsideredObject& object) override { seen.push_back(object); }
    std::vector<ConsideredObject> seen;
};

// One object per fate, in the order of the tests. At vertex (2, 3) every
// offset (dx, dy) turns to (-dy, dx) around the vertex position (48, 72)
// (see baker_fixtures.hpp).
Scene make_scene() {
    Scene scene;
    scene.id = main_scene;
    auto& o = scene.objects;
    o.push_back(object(box_model, 24, 0));  // 0: placed at (48, 96)
    o.push_back(object(box_model, 24, 0));  // 1: frequency 0 never beats the draw
    o.back().frequency = 0.0F;
    o.push_back(object(box_model, 0, 24));  // 2: skip marker, would stand at (24, 72)
    o.back().skip_marker = 7;
    o.push_back(object(box_model, 200, 0));  // 3: (48, 272), out of bounds
    o.push_back(object(box_model, 0, 24));   // 4: (24, 72), road on vertex (1, 3)
    o.push_back(object(missing_model, 0, -24));  // 5: (72, 72), no mesh
    o.push_back(object(box_model, 24, 0));   // 6: on object 0
    o.push_back(object(box_model, 0, -12));  // 7: placed at (60, 72)
    o.back().min_slope = 1.0F;               //    (dropped with the slope filter on)
    return scene;
}

// Vertex (2, 3) grows the scene; vertex (1, 3) carries road. Heights rise
// one per column.
Bake bake_fates(bool slope_filter, ObjectObserver* observer) {
    const Region region = make_region(1.0F, {{}, {0}}, {{main_scene}});
    const CellLandblock landblock =
        make_landblock([](std::size_t i) { return i / 9; }, {{2, 3, word(1)}, {1, 3, word(0, 0, 1)}});
    return bake(region, landblock, RecordingScenes({{main_scene, make_scene()}}),
                RecordingMeshes({{box_model, {{-0.5F, -0.5F, 0.0F}, {0.5F, 0.5F, 0.0F}}}}), {},
                {.slope_filter = slope_filter, .observer = observer});
}

}  // namespace

TEST(ObjectObserver, HearsEveryObjectOnceWithItsFateAndWhatWasKnown) {
    Recorder recorder;
    const Bake watched = bake_fates(false, &recorder);

    struct Expected {
        ObjectFate fate;
        float x;
        float y;
        bool footprint;
    };
    const std::vector<Expected> expected = {
        {ObjectFate::placed, 48, 96, true},
        {ObjectFate::dropped_by_frequency, 48, 96, false},
        {ObjectFate::dropped_by_skip_marker, 24, 72, false},
        {ObjectFate::dropped_out_of_bounds, 48, 272, false},
        {ObjectFate::dropped_on_road, 24, 72, false},
        {ObjectFate::dropped_without_mesh, 72, 72, false},
        {ObjectFate::dropped_by_overlap, 48, 96, true},
        {ObjectFate::placed, 60, 72, true},
    };
    ASSERT_EQ(recorder.seen.size(), expected.size());
    for (std::size_t j = 0; j < expected.size(); ++j) {
        const ConsideredObject& seen = recorder.seen[j];
        SCOPED_TRACE("object " + std::to_string(j) + " (" + std::string(fate_name(seen.fate)) + ")");
        EXPECT_EQ(seen.fate, expected[j].fate);
        EXPECT_EQ(seen.placement.source_obj_idx, j);
        EXPECT_EQ(seen.placement.source_cell_x, 2U);
        EXPECT_EQ(seen.placement.source_cell_y, 3U);
        EXPECT_EQ(seen.placement.x, expected[j].x);
        EXPECT_EQ(seen.placement.y, expected[j].y);
        EXPECT_EQ(seen.footprint.has_value(), expected[j].footprint);
    }
    EXPECT_EQ(recorder.seen[0].placement, watched.placements[0]);
    EXPECT_EQ(recorder.seen[7].placement, watched.placements[1]);
    EXPECT_EQ(recorder.seen[0].footprint, (Footprint{47.5F, 95.5F, 48.5F, 96.5F}));
    EXPECT_EQ(recorder.seen[6].footprint, recorder.seen[0].footprint);
    // Past the height step the pose is known even without a mesh: z is the
    // height of column 3 at (72, 72).
    EXPECT_TRUE(recorder.seen[5].pose_known());
    EXPECT_EQ(recorder.seen[5].placement.z, 3.0F);
    EXPECT_EQ(recorder.seen[5].placement.obj_id, missing_model);
    EXPECT_FALSE(recorder.seen[4].pose_known());

    Recorder sloped;
    (void)bake_fates(true, &sloped);
    ASSERT_EQ(sloped.seen.size(), expected.size());
    EXPECT_EQ(sloped.seen[7].fate, ObjectFate::dropped_by_slope);
    EXPECT_EQ(sloped.seen[7].placement.x, 60.0F);
}

TEST(ObjectObserver, WatchingChangesNeitherThePlacementsNorTheLookups) {
    for (const bool slope_filter : {false, true}) {
        Recorder recorder;
        const Bake watched = bake_fates(slope_filter, &recorder);
        const Bake unwatched = bake_fates(slope_filter, nullptr);
        EXPECT_EQ(watched.placements, unwatched.placements);
        EXPECT_EQ(watched.mesh_requests, unwatched.mesh_requests);
        EXPECT_EQ(watched.scene_requests, unwatched.scene_requests);

        std::vector<SceneryPlacement> placed;
        for (const auto& seen : recorder.seen) {
            if (seen.fate == ObjectFate::placed) placed.push_back(seen.placement);
        }
        EXPECT_EQ(placed, unwatched.placements);
    }
}

TEST(ObjectObserver, FateNamesAreDistinct) {
    std::map<std::string, int> names;
    for (std::size_t i = 0; i < quillmere_scenery_bake::object_fate_count; ++i) {
        ++names[std::string(fate_name(static_cast<ObjectFate>(i)))];
    }
    EXPECT_EQ(names.size(), quillmere_scenery_bake::object_fate_count);
    EXPECT_EQ(names.count("no mesh"), 1U);
}
