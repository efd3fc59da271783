#pragma once

#include <quillmere/scenery_bake/baker.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The map's colours. Every colour depends only on its input, so the same
// model or height looks the same in every map.
namespace quillmere_scenery_map::palette {

struct Rgb {
    double r;  // 0 ... 255
    double g;
    double b;
};

// The page behind the map, and a landblock without terrain.
inline constexpr Rgb page_colour{251, 251, 248};
inline constexpr Rgb no_terrain_colour{214, 214, 214};
// A landblock whose records are there but damaged: hatched in this colour.
inline constexpr const char* damage_colour = "#c62828";

// "#rrggbb".
[[nodiscard]] std::string hex(Rgb colour);

// How many models the legend lists, each in a colour of its own.
inline constexpr std::size_t listed_model_count = 8;

// The colour of the legend's `rank`th listed model (0 for the most
// frequent): vivid colours far apart from each other and from the terrain's
// greens and browns. Ranks from listed_model_count on repeat the colours.
[[nodiscard]] std::string listed_model_colour(std::size_t rank);

// The colour of a model the legend does not list: a dark tone of a hue that
// a mix of the id's bits picks, so such models differ from each other as
// much as from the listed ones, whose colours are bright, and none is grey.
[[nodiscard]] std::string other_model_colour(std::uint32_t model_id);

// Terrain colour for a height at `t` between the map's lowest (0) and
// highest (1) vertex: green lowland, tan, brown, snow.
[[nodiscard]] Rgb height_colour(double t);

// The colour stops of height_colour, for the legend's gradient.
struct Stop {
    double at;
    Rgb colour;
};
[[nodiscard]] std::span<const Stop> height_stops();

// Multiplies a colour by `shade`, clamped to 0 ... 255.
[[nodiscard]] Rgb shaded(Rgb colour, double shade);

// The CSS class suffix and colour of a drop reason: "no-mesh", "#1e40d0".
// The colours are dark enough to read on the lightest terrain.
[[nodiscard]] std::string_view fate_slug(quillmere_scenery_bake::ObjectFate fate);
[[nodiscard]] std::string_view fate_colour(quillmere_scenery_bake::ObjectFate fate);

}  // namespace quillmere_scenery_map::palette
