/*
 * Builds the three profile worlds. Demo and large go through build_from_shape: the region is drawn
 * from the root generator, then scenes, models and landblocks each draw from a fork of their own,
 * so how much one part draws leaves the others unchanged, though the region's draws shift all
 * three. With faults on, the worlds gain a missing terrain file, setups naming hollow and missing
 * models, and, when damaged records are on, records cut short after packing. The minimal world is
 * put together by hand from one region, scene, prop and terrain.
 */
#include <quillmere/worldgen/profiles.hpp>

#include "world_content.hpp"

#include <quillmere/worldgen/model_content.hpp>

#include <algorithm>

namespace quillmere_worldgen {

namespace {

using quillmere_dat::file_type::scene::Scene;

// The landblocks from (x_first, y_first) to (x_last, y_last), x-major.
std::vector<std::uint16_t> landblock_rectangle(unsigned x_first, unsigned x_last, unsigned y_first, unsigned y_last) {
    std::vector<std::uint16_t> landblocks;
    landblocks.reserve((x_last - x_first + 1) * (y_last - y_first + 1));
    for (unsigned x = x_first; x <= x_last; ++x) {
        // Each id is x << 8 | y: x 0xA2 and y 0xAD give 0xA2AD; x from 0xA2 to 0xB0 and y from
        // 0xAD to 0xBB give 15 × 15 = 225 landblocks.
        for (unsigned y = y_first; y <= y_last; ++y) landblocks.push_back(static_cast<std::uint16_t>(x << 8 | y));
    }
    return landblocks;
}

// Landblocks of the square that carry the world's damaged files.
constexpr std::uint16_t landblock_without_terrain = 0xA5B0;
constexpr std::uint16_t landblock_with_truncated_terrain = 0xA7B2;
constexpr std::uint16_t landblock_with_truncated_objects = 0xA8B3;

// Holds a reference to progress, which must outlive it, and reports at every 4096th step and at
// the last: the demo's 364 steps make one report, at the end.
class Counter {
public:
    Counter(const Progress& progress, std::size_t total) : progress_(progress), total_(total) {}
    void step() {
        ++done_;
        if (progress_ && (done_ % 4096 == 0 || done_ == total_)) progress_(done_, total_);
    }

private:
    const Progress& progress_;
    std::size_t total_;
    std::size_t done_ = 0;
};

// random is a copy, so the draws here never move the caller's generator.
void add_models(WorldBuilder& world, const WorldShape& shape, Random random, Counter& counter) {
    for (std::uint32_t i = 0; i < shape.props; ++i) {
        const float radius = random.between(0.4F, 3.0F);
        // Props 0, 4, 8 and on are stored compressed.
        world.add_portal(ids::first_prop + i, make_graphics_object(ids::first_prop + i, radius, random), i % 4 == 0);
        counter.step();
    }
    for (std::uint32_t i = 0; i < shape.buildings; ++i) {
        const float radius = random.between(6.0F, 14.0F);
        world.add_portal(ids::first_building + i, make_graphics_object(ids::first_building + i, radius, random));
        counter.step();
    }
    // Setups over the models: some parts repeat, some have no mesh at all.
    const auto setups = [&](std::uint32_t first_setup, std::uint32_t count, std::uint32_t first_part,
                            std::uint32_t part_count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::vector<std::uint32_t> parts;
            const std::uint32_t n = 1 + random.below(4);
            for (std::uint32_t p = 0; p < n; ++p) parts.push_back(first_part + random.below(part_count));
            if (i % 5 == 1) parts.push_back(parts.front());  // the same part twice
            if (shape.faults && i % 7 == 2) parts.push_back(ids::hollow_model);
            if (shape.faults && i % 11 == 3) parts.push_back(ids::missing_model);
            // With 16 prop setups, setups 1, 6 and 11 repeat a part, 2 and 9 add the hollow model,
            // 3 and 14 the missing one, and 4 is replaced by the hollow and missing pair; its
            // parts were still drawn, so the draw count does not change.
            if (shape.faults && i % 13 == 4) parts.assign({ids::hollow_model, ids::missing_model});  // no mesh at all
            world.add_portal(first_setup + i, make_setup(first_setup + i, std::move(parts), random), i % 3 == 0);
            counter.step();
        }
    };
    setups(ids::first_prop_setup, shape.prop_setups, ids::first_prop, shape.props);
    setups(ids::first_building_setup, shape.building_setups, ids::first_building, shape.buildings);
    // Written only when faults are on, the same condition under which setups name it.
    if (shape.faults) world.add_portal(ids::hollow_model, make_hollow_graphics_object(ids::hollow_model));
}

void add_scenes(WorldBuilder& world, const WorldShape& shape, Random random, Counter& counter) {
    for (std::uint32_t i = 0; i < shape.scenes; ++i) {
        world.add_portal(ids::first_scene + i, make_scene(ids::first_scene + i, random, shape), i % 3 == 0);
        counter.step();
    }
    if (shape.faults) {
        // Drawn from the scenes' generator after the regular scenes; with damaged_records off it
        // is still written, whole.
        auto bytes = WorldBuilder::pack(make_scene(ids::truncated_scene, random, shape));
        if (shape.damaged_records) bytes.resize(bytes.size() - 30);  // ends inside its last object
        world.add_portal_bytes(ids::truncated_scene, std::move(bytes));
    }
}

void add_landblocks(WorldBuilder& world, const WorldShape& shape, std::uint64_t seed, Random random,
                    Counter& counter) {
    for (const std::uint16_t landblock : shape.landblocks) {
        const bool faulty = shape.faults;
        const bool damaged = faulty && shape.damaged_records;
        // landblock_without_terrain gets no terrain file when faults are on; the counter still
        // steps, keeping done in line with total.
        if (!(faulty && landblock == landblock_without_terrain)) {
            auto bytes = WorldBuilder::pack(make_terrain(landblock, seed, shape));
            if (damaged && landblock == landblock_with_truncated_terrain) bytes.resize(200);
            world.add_cell_bytes(ids::landblock_terrain(landblock), std::move(bytes), landblock % 7 == 0);
        }
        counter.step();

        // Objects are drawn for every landblock, even one without terrain and one whose objects
        // come out empty, so the sequence of draws does not depend on which files are written.
        auto objects = make_landblock_objects(landblock, random, shape);
        // Landblocks with nothing on them mostly have no objects file at all.
        if (objects.buildings.empty() && objects.objects.empty()) continue;
        auto bytes = WorldBuilder::pack(objects);
        if (damaged && landblock == landblock_with_truncated_objects) bytes.resize(bytes.size() / 2);
        world.add_cell_bytes(ids::landblock_objects(landblock), std::move(bytes), landblock % 5 == 0);
    }
}

WorldBuilder build_from_shape(const WorldShape& shape, std::uint64_t seed, const Progress& progress) {
    WorldBuilder world;
    Random random(seed);
    // Counts every step() call: the region, each scene, prop, building and setup, and each
    // landblock; the truncated scene and hollow model are not counted. Demo: 1 + 64 + 40 + 12 + 16
    // + 6 + 225 = 364.
    const std::size_t total =
        1 + shape.scenes + shape.props + shape.buildings + shape.prop_setups + shape.building_setups +
        shape.landblocks.size();
    Counter counter(progress, total);

    // The region is drawn from the root generator before any fork; each fork then takes one number
    // from the root.
    world.add_portal(ids::region, make_region(shape, random), true);
    counter.step();
    add_scenes(world, shape, random.fork(1), counter);
    add_models(world, shape, random.fork(2), counter);
    add_landblocks(world, shape, seed, random.fork(3), counter);
    return world;
}

WorldBuilder build_minimal(std::uint64_t seed) {
    namespace region = quillmere_dat::file_type::region;
    // Its one landblock is written below, not from the shape.
    const WorldShape shape{.landblocks = {}, .terrain_types = 1, .scene_types = 1, .scenes = 1, .faults = false};

    Random random(seed);
    region::Region r;
    r.id = ids::region;
    r.name = "Minimal";
    for (std::size_t i = 0; i < r.land_heights.size(); ++i) r.land_heights[i] = static_cast<float>(i);
    r.part_flags = region::part_scene;
    r.scene_desc = region::SceneDesc{{region::SceneType{0, {ids::first_scene}}}};
    r.terrain_desc.terrain_types.push_back(region::TerrainType{"Grass", 0, {0}});

    quillmere_dat::file_type::object_desc::ObjectDesc object;
    object.obj_id = ids::first_prop;
    object.frame.orientation = {1.0F, 0.0F, 0.0F, 0.0F};
    object.frame.origin = {6.0F, 6.0F, 0.0F};
    object.frequency = 1.0F;
    object.min_scale = object.max_scale = 1.0F;
    object.max_rotation = 360.0F;

    WorldBuilder world;
    world.add_portal(ids::region, r);
    world.add_portal(ids::first_scene, Scene{ids::first_scene, {object}});
    // The only use of random in this world.
    world.add_portal(ids::first_prop, make_graphics_object(ids::first_prop, 1.0F, random));
    // One landblock, the square's centre, all of one terrain type.
    auto terrain = make_terrain(0xA9B4, seed, shape);
    // Words are zeroed but heights kept, unlike make_flat_terrain.
    for (auto& word : terrain.terrain) word = 0;
    world.add_cell(ids::landblock_terrain(0xA9B4), terrain);
    return world;
}

}  // namespace

std::optional<Profile> parse_profile(std::string_view name) {
    if (name == "demo") return Profile::demo;
    if (name == "minimal") return Profile::minimal;
    if (name == "large") return Profile::large;
    return std::nullopt;
}

WorldBuilder build_world(Profile profile, std::uint64_t seed, const Progress& progress, Damage damage) {
    // Damage::none clears only damaged_records: faults stay on, so missing files remain.
    const bool damaged_records = damage == Damage::deliberate;
    switch (profile) {
        case Profile::minimal: return build_minimal(seed);
        case Profile::large:
            // Every landblock of the world but the last row and column.
            return build_from_shape({.landblocks = landblock_rectangle(0x00, 0xFE, 0x00, 0xFE),
                                     .terrain_types = 28,
                                     .scene_types = 90,
                                     .scenes = 4000,
                                     .props = 2500,
                                     .prop_setups = 600,
                                     .buildings = 300,
                                     .building_setups = 100,
                                     .building_percent = 25,
                                     .damaged_records = damaged_records},
                                    seed, progress);
        case Profile::demo:
        // default sends any value outside the enum to the demo world.
        default:
            // The check's square and one landblock more on every side.
            return build_from_shape(
                {.landblocks = landblock_rectangle(0xA2, 0xB0, 0xAD, 0xBB), .damaged_records = damaged_records}, seed,
                progress);
    }
}

}  // namespace quillmere_worldgen
