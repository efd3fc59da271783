#pragma once

#include <quillmere/worldgen/world_builder.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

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

}  // namespace quillmere_worldgen
