/*
 * Routes each trigonometric and power call either to the library's own portable_math
 * implementations or to the C library, chosen per call by a MathMode. It also converts modes to
 * and from their names.
 */
#include <quillmere/scenery_bake/math.hpp>
#include <quillmere/scenery_bake/portable_math.hpp>

#include <cmath>

namespace quillmere_scenery_bake::math {

std::optional<MathMode> parse_math_mode(std::string_view text) noexcept {
    // Names match exactly and case-sensitively, and they are the same two texts that
    // math_mode_name returns.
    if (text == "platform") return MathMode::platform;
    if (text == "portable") return MathMode::portable;
    return std::nullopt;
}

std::string_view math_mode_name(MathMode mode) noexcept {
    // Any mode that is not portable is named "platform".
    return mode == MathMode::portable ? "portable" : "platform";
}

SinCos sincos(float x, MathMode mode) noexcept {
    SinCos result{0.0F, 1.0F};
    if (mode == MathMode::portable) {
        portable_math::sincosf(x, &result.sin, &result.cos);
    } else {
        ::sincosf(x, &result.sin, &result.cos);
    }
    return result;
}

float atan2(float y, float x, MathMode mode) noexcept {
    return mode == MathMode::portable ? portable_math::atan2f(y, x) : std::atan2(y, x);
}

float atan(float x, MathMode mode) noexcept {
    return mode == MathMode::portable ? portable_math::atanf(x) : std::atan(x);
}

double pow(double x, double y, MathMode mode) noexcept {
    return mode == MathMode::portable ? portable_math::pow(x, y) : std::pow(x, y);
}

}  // namespace quillmere_scenery_bake::math
