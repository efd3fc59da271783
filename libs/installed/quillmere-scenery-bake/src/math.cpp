/*
 * Converts MathMode to and from its text name. Parsing is exact and case-sensitive, and any mode
 * other than portable is named platform.
 */
#include <quillmere/scenery_bake/math.hpp>

namespace quillmere_scenery_bake::math {

std::optional<MathMode> parse_math_mode(std::string_view text) noexcept {
    if (text == "platform") return MathMode::platform;
    if (text == "portable") return MathMode::portable;
    return std::nullopt;
}

std::string_view math_mode_name(MathMode mode) noexcept {
    return mode == MathMode::portable ? "portable" : "platform";
}

}  // namespace quillmere_scenery_bake::math
