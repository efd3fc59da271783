/*
 * Builds a one-landblock world in which the objects of one scene crowd each other: a region with a
 * single scene type, that scene, the models it names and flat terrain for crowded_landblock. One
 * Random from the caller's seed is drawn in a fixed order (cluster centres, then every object,
 * then the models), so the crowd kind and object count change every later value; the terrain takes
 * the seed directly. The exported helpers give hand-built worlds the same region, terrain and
 * objects.
 */
#include <quillmere/worldgen/crowded_world.hpp>

#include "world_content.hpp"

#include <quillmere/worldgen/model_content.hpp>

#include <array>
#include <vector>

namespace quillmere_worldgen {

namespace {

namespace region = quillmere_dat::file_type::region;
using quillmere_common::math::Vector3;
using quillmere_dat::file_type::object_desc::ObjectDesc;
using quillmere_dat::file_type::scene::Scene;

constexpr std::uint32_t scene_id = ids::first_scene;
constexpr std::uint32_t first_model = ids::first_prop;
constexpr std::uint32_t mixed_models = 32;
constexpr std::uint32_t cluster_count = 8;

// A point with both coordinates between `low` and `high`, y drawn before x:
// the order the crowded worlds have always been drawn in. Drawn in
// statements of their own, never as two arguments of one call, whose order
// each compiler chooses for itself.
std::array<float, 2> draw_point(Random& random, float low, float high) {
    const float y = random.between(low, high);
    const float x = random.between(low, high);
    return {x, y};
}

Scene crowded_scene(Crowd crowd, std::uint32_t objects, Random& random) {
    Scene scene{scene_id, {}};
    scene.objects.reserve(objects);
    // Centres are drawn for every crowd, not only clusters, so objects always start after the same
    // 16 draws.
    std::array<std::array<float, 2>, cluster_count> centres{};
    // A braced list is evaluated left to right, so each centre's x is drawn before its y; centres
    // lie in [2, 22], and with offsets of at most 1 a cluster stays within [1, 23].
    for (auto& centre : centres) centre = {random.between(2.0F, 22.0F), random.between(2.0F, 22.0F)};
    for (std::uint32_t i = 0; i < objects; ++i) {
        switch (crowd) {
            case Crowd::points: {
                const auto [x, y] = draw_point(random, 0.0F, 24.0F);
                scene.objects.push_back(object_at(first_model, x, y));
                break;
            }
            case Crowd::slivers:
                // Slivers draw nothing: x is i * 24 / objects, so 4 objects stand at x = 0, 6, 12
                // and 18, all at y = 6; with 0 objects the loop never runs, so nothing divides by
                // zero.
                scene.objects.push_back(
                    object_at(first_model, static_cast<float>(i) * 24.0F / static_cast<float>(objects), 6.0F));
                break;
            case Crowd::clusters: {
                const auto& centre = centres[random.below(cluster_count)];
                const auto [dx, dy] = draw_point(random, -1.0F, 1.0F);
                scene.objects.push_back(object_at(first_model, centre[0] + dx, centre[1] + dy));
                break;
            }
            case Crowd::mixed: {
                const auto [x, y] = draw_point(random, 0.0F, 24.0F);
                // The model index is drawn after the point; the wider turn and scale ranges make
                // footprints differ even between copies of one model.
                auto object = object_at(first_model + random.below(mixed_models), x, y);
                object.max_rotation = 360.0F;
                object.min_scale = 0.5F;
                object.max_scale = 1.5F;
                scene.objects.push_back(object);
                break;
            }
        }
    }
    return scene;
}

void add_models(WorldBuilder& world, Crowd crowd, Random& random) {
    switch (crowd) {
        case Crowd::points: {
            const std::array<Vector3, 1> point = {Vector3{0.0F, 0.0F, 0.0F}};
            world.add_portal(first_model, make_outline_object(first_model, point));
            break;
        }
        case Crowd::slivers: {
            // Runs 12 along y from the origin; placed at y = 6, every sliver spans y 6 to 18, and
            // they differ only in x.
            const std::array<Vector3, 2> segment = {Vector3{0.0F, 0.0F, 0.0F}, Vector3{0.0F, 12.0F, 0.0F}};
            world.add_portal(first_model, make_outline_object(first_model, segment));
            break;
        }
        case Crowd::clusters:
            world.add_portal(first_model, make_graphics_object(first_model, 0.75F, random));
            break;
        case Crowd::mixed: {
            // Radii from 5 cm, each a fifth larger than the last: up to about 14 m.
            float radius = 0.05F;
            // The last of the 32 radii is 0.05 × 1.2^31.
            for (std::uint32_t i = 0; i < mixed_models; ++i, radius *= 1.2F) {
                world.add_portal(first_model + i, make_graphics_object(first_model + i, radius, random));
            }
            break;
        }
    }
}

}  // namespace

region::Region make_one_scene_type_region(std::vector<std::uint32_t> scenes) {
    region::Region r;
    r.id = ids::region;
    r.name = "Crowded";
    for (std::size_t i = 0; i < r.land_heights.size(); ++i) r.land_heights[i] = static_cast<float>(i);
    r.part_flags = region::part_scene;
    r.scene_desc = region::SceneDesc{{region::SceneType{0, std::move(scenes)}}};
    r.terrain_desc.terrain_types.push_back(region::TerrainType{"Crowd", 0, {0}});
    return r;
}

// Starts from make_terrain with a default WorldShape, then overwrites every terrain word and every
// height, so nothing make_terrain put in those two arrays survives.
quillmere_dat::landblock::CellLandblock make_flat_terrain(std::uint16_t landblock, std::uint64_t seed) {
    auto terrain = make_terrain(landblock, seed, WorldShape{});
    for (auto& word : terrain.terrain) word = 0;  // the one terrain type, its first scenery, no road
    for (auto& height : terrain.height) height = 0;
    return terrain;
}

ObjectDesc object_at(std::uint32_t model, float x, float y) {
    ObjectDesc object;
    object.obj_id = model;
    object.frame.orientation = {1.0F, 0.0F, 0.0F, 0.0F};
    object.frame.origin = {x, y, 0.0F};
    object.frequency = 1.0F;
    object.min_scale = object.max_scale = 1.0F;
    object.max_slope = 10.0F;
    return object;
}

// Tests each value's crowd_name, so parsing and naming cannot disagree; matching is exact, and any
// other name gives nullopt.
std::optional<Crowd> parse_crowd(std::string_view name) {
    for (const Crowd crowd : {Crowd::points, Crowd::slivers, Crowd::clusters, Crowd::mixed}) {
        if (name == crowd_name(crowd)) return crowd;
    }
    return std::nullopt;
}

std::string_view crowd_name(Crowd crowd) {
    switch (crowd) {
        case Crowd::points: return "points";
        case Crowd::slivers: return "slivers";
        case Crowd::clusters: return "clusters";
        case Crowd::mixed: return "mixed";
    }
    // Reached only by a value outside the four enumerators, which then reads as points.
    return "points";
}

WorldBuilder build_crowded_world(Crowd crowd, std::uint32_t objects, std::uint64_t seed) {
    Random random(seed);
    WorldBuilder world;
    world.add_portal(ids::region, make_one_scene_type_region({scene_id}));
    // The scene's draws come before the models', so swapping these two calls would change every
    // model for a given seed.
    world.add_portal(scene_id, crowded_scene(crowd, objects, random));
    add_models(world, crowd, random);
    world.add_cell(ids::landblock_terrain(crowded_landblock), make_flat_terrain(crowded_landblock, seed));
    return world;
}

}  // namespace quillmere_worldgen
