#pragma once

#include <quillmere/worldgen/world_builder.hpp>

#include <quillmere/dat/file_type/object_desc.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quillmere_worldgen {

// How the objects of a crowded scene lie, and so how their footprints meet.
enum class Crowd {
    points,    // one-vertex meshes at distinct points: nearly every object is placed
    slivers,   // thin upright segments side by side in one row
    clusters,  // small objects heaped in a few tight clusters: most overlap
    mixed,     // objects of sizes from a few centimetres to tens of metres, turned at random
};

[[nodiscard]] std::optional<Crowd> parse_crowd(std::string_view name);
[[nodiscard]] std::string_view crowd_name(Crowd crowd);

// The one landblock of a crowded world.
inline constexpr std::uint16_t crowded_landblock = 0xA9B4;

// A world of one landblock, flat and free of roads, whose 81 vertices all
// grow the same scene of `objects` objects laid out as `crowd` says. Every
// object passes every test but the overlap test, so the baker must weigh up
// to 81 * `objects` footprints against each other.
[[nodiscard]] WorldBuilder build_crowded_world(Crowd crowd, std::uint32_t objects, std::uint64_t seed);

// The parts crowded worlds are made of, for worlds built by hand.

// A region with one terrain type whose first scenery grows one scene type
// listing `scenes`.
[[nodiscard]] quillmere_dat::file_type::region::Region make_one_scene_type_region(std::vector<std::uint32_t> scenes);

// Terrain of `landblock` at height 0, every vertex of that region's one
// terrain type and its first scenery, without roads.
[[nodiscard]] quillmere_dat::landblock::CellLandblock make_flat_terrain(std::uint16_t landblock, std::uint64_t seed);

// An object of `model` at offset (x, y) that every test but the bounds and
// overlap tests lets through: always drawn, never turned, at scale 1.
[[nodiscard]] quillmere_dat::file_type::object_desc::ObjectDesc object_at(std::uint32_t model, float x, float y);

}  // namespace quillmere_worldgen
