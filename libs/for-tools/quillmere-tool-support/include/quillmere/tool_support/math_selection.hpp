#pragma once

#include <quillmere/common/context_error.hpp>

#include <quillmere/scenery_bake/math.hpp>

#include <expected>
#include <optional>
#include <string>

namespace quillmere_tool_support {

using quillmere_common::ContextError;

// The variable that chooses every tool's math mode.
inline constexpr const char* math_variable = "QUILLMERE_MATH";

// The math mode a tool bakes with: the command line's choice when there is
// one, else the variable's, else platform. A value other than "platform" or
// "portable" fails with "unknown math mode '{value}' ({where}): give
// platform or portable", where names --math or QUILLMERE_MATH.
std::expected<quillmere_scenery_bake::math::MathMode, ContextError> choose_math_mode(
    const std::optional<std::string>& from_command_line, const std::optional<std::string>& from_environment);

}  // namespace quillmere_tool_support
