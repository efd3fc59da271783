#pragma once

#include <quillmere/scenery_bake/portable_math.hpp>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

// Everything the bake takes from beyond IEEE-754's basic operations, in one
// place. The bake's other float steps (+ - * /, conversions, comparisons,
// floor and square root) are exact or correctly rounded by IEEE-754 itself,
// so they give the same bits everywhere; these four do not, unless they come
// from the portable mode.
namespace quillmere_scenery_bake::math {

// Where the bake's sine and cosine, arctangents and power come from.
enum class MathMode : std::uint8_t {
    // The C library's functions, as this platform rounds them: the bake's
    // bytes can differ on a C library that rounds some results differently.
    platform,
    // Correctly rounded functions of the project's own, built on IEEE-754
    // basic operations only: the same bytes on every CPU, byte order,
    // compiler and C library.
    portable,
};

// "platform" or "portable", and back; nothing for any other text.
[[nodiscard]] std::optional<MathMode> parse_math_mode(std::string_view text) noexcept;
[[nodiscard]] std::string_view math_mode_name(MathMode mode) noexcept;

struct SinCos {
    float sin;
    float cos;
};

// The four functions, inline so that platform mode calls the C library as
// directly as a bake without modes would.

// Sine and cosine of x, in binary32, computed together.
[[nodiscard]] inline SinCos sincos(float x, MathMode mode) noexcept {
    SinCos result{0.0F, 1.0F};
    if (mode == MathMode::portable) {
        portable_math::sincosf(x, &result.sin, &result.cos);
    } else {
        ::sincosf(x, &result.sin, &result.cos);
    }
    return result;
}

// Arctangent of y / x in binary32, in the quadrant of (x, y).
[[nodiscard]] inline float atan2(float y, float x, MathMode mode) noexcept {
    return mode == MathMode::portable ? portable_math::atan2f(y, x) : std::atan2(y, x);
}

// Arctangent of x in binary32.
[[nodiscard]] inline float atan(float x, MathMode mode) noexcept {
    return mode == MathMode::portable ? portable_math::atanf(x) : std::atan(x);
}

// x to the power y in binary64.
[[nodiscard]] inline double pow(double x, double y, MathMode mode) noexcept {
    return mode == MathMode::portable ? portable_math::pow(x, y) : std::pow(x, y);
}

}  // namespace quillmere_scenery_bake::math
