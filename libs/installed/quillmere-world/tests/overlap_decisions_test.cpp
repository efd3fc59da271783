// Every overlap decision of the baker, replayed against a plain scan of the
// landblock's building footprints and of every footprint placed before it:
// the object is dropped exactly when the scan finds an overlap. On crowded
// landblocks (thousands of footprints, so the baker's index does the work)
// and on every landblock of the demo world and of a slice of the large one.

#include "object_recorder.hpp"

#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/world/world.hpp>

#include <quillmere/scenery_bake/baker.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/crowded_world.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace world = quillmere_world;
using quillmere_scenery_bake::ConsideredObject;
using quillmere_scenery_bake::Footprint;
using quillmere_scenery_bake::ObjectFate;
using quillmere_worldgen::Crowd;

struct Replay {
    std::size_t placed = 0;
    std::size_t overlapping = 0;
};

// Replays one landblock's decisions; a mismatch fails the test.
Replay replay_against_a_scan(const std::vector<Footprint>& buildings, const std::vector<ConsideredObject>& seen) {
    Replay replay;
    std::vector<Footprint> obstacles = buildings;
    for (const auto& object : seen) {
        if (object.fate != ObjectFate::placed && object.fate != ObjectFate::dropped_by_overlap) continue;
        const Footprint& box = *object.footprint;
        const bool scan_finds_overlap =
            std::any_of(obstacles.begin(), obstacles.end(), [&](const Footprint& other) { return box.overlaps(other); });
        EXPECT_EQ(object.fate == ObjectFate::dropped_by_overlap, scan_finds_overlap)
            << "object " << object.placement.source_obj_idx << " of vertex (" << object.placement.source_cell_x << ", "
            << object.placement.source_cell_y << ") after " << obstacles.size() - buildings.size() << " placements";
        if (object.fate == ObjectFate::placed) {
            obstacles.push_back(box);
            ++replay.placed;
        } else {
            ++replay.overlapping;
        }
    }
    return replay;
}

world::World open_world(const fs::path& folder) {
    auto opened = world::World::open(folder / quillmere_worldgen::portal_file_name,
                                     folder / quillmere_worldgen::cell_file_name);
    EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error().report());
    return std::move(*opened);
}

// Replays every landblock of `landblocks`; the totals.
Replay replay_world(const world::World& opened, const std::vector<std::uint16_t>& landblocks) {
    world::LandblockBaker baker(opened);
    Replay total;
    for (const std::uint16_t landblock : landblocks) {
        world_test::ObjectRecorder recorder;
        const auto bake = baker.bake(landblock, &recorder);
        if (!bake) continue;
        const Replay replay = replay_against_a_scan(bake->buildings, recorder.seen);
        EXPECT_EQ(replay.placed, bake->placements.size()) << quillmere_dat::file_ids::landblock_hex(landblock);
        total.placed += replay.placed;
        total.overlapping += replay.overlapping;
    }
    return total;
}

}  // namespace

TEST(OverlapDecisions, CrowdedLandblocksOfEveryShapeDecideAsAScan) {
    struct Case {
        Crowd crowd;
        std::uint32_t objects;
        std::size_t at_least_placed;
        bool overlaps;  // distinct points never overlap
    };
    const Case cases[] = {
        {Crowd::points, 60, 3000, false},
        {Crowd::slivers, 120, 2000, true},
        {Crowd::clusters, 400, 600, true},
        {Crowd::mixed, 150, 1500, true},
    };
    for (const auto& c : cases) {
        const std::string name(quillmere_worldgen::crowd_name(c.crowd));
        SCOPED_TRACE(name);
        const fs::path folder = test_world::scratch() / ("crowded-" + name);
        fs::create_directories(folder);
        ASSERT_TRUE(quillmere_worldgen::build_crowded_world(c.crowd, c.objects, 1).write(folder));
        const world::World opened = open_world(folder);

        world::LandblockBaker baker(opened);
        world_test::ObjectRecorder recorder;
        const auto bake = baker.bake(quillmere_worldgen::crowded_landblock, &recorder);
        ASSERT_TRUE(bake.has_value());
        ASSERT_EQ(recorder.seen.size(), 81U * c.objects);
        // The crowd leaves only the overlap test to decide (and the bounds
        // test, for offsets past the landblock's far edges).
        for (const auto& object : recorder.seen) {
            ASSERT_TRUE(object.fate == ObjectFate::placed || object.fate == ObjectFate::dropped_by_overlap ||
                        object.fate == ObjectFate::dropped_out_of_bounds)
                << quillmere_scenery_bake::fate_name(object.fate);
        }
        const Replay replay = replay_against_a_scan(bake->buildings, recorder.seen);
        EXPECT_GE(replay.placed, c.at_least_placed);
        EXPECT_EQ(replay.overlapping > 0, c.overlaps);
    }
}

TEST(OverlapDecisions, TheDemoWorldDecidesAsAScan) {
    const world::World opened = open_world(test_world::demo().portal.parent_path());
    const Replay total = replay_world(opened, world::world_landblocks(opened.cell));
    EXPECT_GT(total.placed, 9475U);  // the square's placements and the border's
    EXPECT_GT(total.overlapping, 100U);
}

// Every 61st landblock of the large world: about a thousand, from every part
// of it.
TEST(OverlapDecisions, ASliceOfTheLargeWorldDecidesAsAScan) {
    const world::World opened = open_world(test_world::world(quillmere_worldgen::Profile::large).portal.parent_path());
    std::vector<std::uint16_t> slice;
    const auto all = world::world_landblocks(opened.cell);
    for (std::size_t i = 0; i < all.size(); i += 61) slice.push_back(all[i]);
    const Replay total = replay_world(opened, slice);
    EXPECT_GT(total.placed, 1000U);
    EXPECT_GT(total.overlapping, 100U);
}
