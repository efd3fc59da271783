/*
 * Picks the map's colours: a height ramp interpolated between five stops, a fixed list for ranked
 * models, and hashed HSL colours for every other model. It also gives each object fate a slug and
 * a fixed colour, and shades colours by a factor. Colours are computed as Rgb in doubles on a 0 to
 * 255 scale and written as text by hex, which clamps and rounds them.
 */
#include <quillmere/scenery_map/palette.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace quillmere_scenery_map::palette {

namespace {

using quillmere_scenery_bake::ObjectFate;

// The stops ascend from 0 to 1; height_colour's search depends on that order and on the last stop
// standing at 1.0.
constexpr std::array<Stop, 5> stops = {{
    {0.00, {47, 107, 58}},
    {0.30, {111, 154, 69}},
    {0.55, {201, 178, 107}},
    {0.80, {140, 106, 74}},
    {1.00, {242, 242, 242}},
}};

// A 32-bit finaliser: nearby ids land on unrelated hues.
constexpr std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352DU;
    x ^= x >> 15;
    x *= 0x846CA68BU;
    x ^= x >> 16;
    return x;
}

// Converts HSL with hue in degrees [0, 360) and saturation and lightness in 0..1, using chroma c,
// hue sextant h, second component x and offset m. For hue 0, saturation 0.6 and lightness 0.25: c
// = 0.3, x = 0 and m = 0.1, giving (102, 25.5, 25.5).
Rgb from_hsl(double hue, double saturation, double lightness) {
    const double c = (1.0 - std::fabs(2.0 * lightness - 1.0)) * saturation;
    const double h = hue / 60.0;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r = 0;
    double g = 0;
    double b = 0;
    if (h < 1) {
        r = c, g = x;
    } else if (h < 2) {
        r = x, g = c;
    } else if (h < 3) {
        g = c, b = x;
    } else if (h < 4) {
        g = x, b = c;
    } else if (h < 5) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    const double m = lightness - c / 2.0;
    return {(r + m) * 255.0, (g + m) * 255.0, (b + m) * 255.0};
}

}  // namespace

std::string hex(Rgb colour) {
    // Each channel is clamped to 0..255 and rounded; the 8 characters hold '#', six hex digits and
    // the terminator.
    const auto channel = [](double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 255.0))); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(colour.r), channel(colour.g), channel(colour.b));
    return text;
}

std::string listed_model_colour(std::size_t rank) {
    // Red, blue, orange, violet, cyan, pink, yellow, white: none of them
    // green or brown like the ground.
    static constexpr std::array<const char*, listed_model_count> colours = {
        "#e8202a", "#2f6fdf", "#ff8c00", "#9b3fd6", "#12c6e0", "#ff6fc2", "#ffe135", "#ffffff",
    };
    // Ranks past the list wrap around to its start.
    return colours[rank % colours.size()];
}

std::string other_model_colour(std::uint32_t model_id) {
    // The same id always mixes to the same bits, so a model keeps its colour from map to map.
    const std::uint32_t bits = mix(model_id);
    const double hue = static_cast<double>(bits % 360U);
    // Three steps of lightness, at most 0.37: every hue then keeps at least
    // 67 apart (in RGB) from the listed colours, the violet and blue nearest.
    const double lightness = 0.25 + static_cast<double>((bits >> 9) % 3U) * 0.06;
    return hex(from_hsl(hue, 0.6, lightness));
}

Rgb height_colour(double t) {
    // The negated test also sends NaN, not only t at or below 0, to the first stop.
    if (!(t > 0.0)) return stops.front().colour;
    if (t >= 1.0) return stops.back().colour;
    std::size_t i = 1;
    while (stops[i].at < t) ++i;
    const Stop& low = stops[i - 1];
    const Stop& high = stops[i];
    const double f = (t - low.at) / (high.at - low.at);
    return {low.colour.r + (high.colour.r - low.colour.r) * f, low.colour.g + (high.colour.g - low.colour.g) * f,
            low.colour.b + (high.colour.b - low.colour.b) * f};
}

std::span<const Stop> height_stops() { return stops; }

Rgb shaded(Rgb colour, double shade) {
    // A shade above 1 brightens and one below 1 darkens; channels are clamped so they stay in
    // range.
    return {std::clamp(colour.r * shade, 0.0, 255.0), std::clamp(colour.g * shade, 0.0, 255.0),
            std::clamp(colour.b * shade, 0.0, 255.0)};
}

std::string_view fate_slug(ObjectFate fate) {
    switch (fate) {
        case ObjectFate::placed: return "placed";
        case ObjectFate::dropped_by_frequency: return "frequency";
        case ObjectFate::dropped_by_skip_marker: return "skip-marker";
        case ObjectFate::dropped_out_of_bounds: return "bounds";
        case ObjectFate::dropped_on_road: return "road";
        case ObjectFate::dropped_by_slope: return "slope";
        case ObjectFate::dropped_without_mesh: return "no-mesh";
        case ObjectFate::dropped_by_overlap: return "overlap";
    }
    // A fate outside the listed ones gets "unknown"; in fate_colour below it gets black.
    return "unknown";
}

std::string_view fate_colour(ObjectFate fate) {
    switch (fate) {
        case ObjectFate::placed: return "#000000";
        case ObjectFate::dropped_by_frequency: return "#4d4d4d";
        case ObjectFate::dropped_by_skip_marker: return "#6a1b9a";
        case ObjectFate::dropped_out_of_bounds: return "#e65100";
        case ObjectFate::dropped_on_road: return "#c2185b";
        case ObjectFate::dropped_by_slope: return "#00838f";
        case ObjectFate::dropped_without_mesh: return "#1e40d0";
        case ObjectFate::dropped_by_overlap: return "#d50000";
    }
    return "#000000";
}

}  // namespace quillmere_scenery_map::palette
