/*
 * Chooses the math mode for a bake: a --math value wins over the environment value, and neither
 * gives platform. A chosen value that parse_math_mode rejects becomes an error naming its source,
 * with no fallback to the other value.
 */
#include <quillmere/tool_support/math_selection.hpp>

namespace quillmere_tool_support {

std::expected<quillmere_scenery_bake::math::MathMode, ContextError> choose_math_mode(
    const std::optional<std::string>& from_command_line, const std::optional<std::string>& from_environment) {
    const std::optional<std::string>& chosen = from_command_line ? from_command_line : from_environment;
    if (!chosen) return quillmere_scenery_bake::math::MathMode::platform;
    if (const auto mode = quillmere_scenery_bake::math::parse_math_mode(*chosen)) return *mode;
    const char* where = from_command_line ? "--math" : math_variable;
    return std::unexpected(
        ContextError("unknown math mode '" + *chosen + "' (" + where + "): give platform or portable"));
}

}  // namespace quillmere_tool_support
