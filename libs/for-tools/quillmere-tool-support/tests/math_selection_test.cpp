/*
 * Checks choose_math_mode: a command-line value is used first, then the environment value, then
 * platform when neither is given. A value that is neither "platform" nor "portable" becomes an
 * error that names the source, --math or QUILLMERE_MATH.
 */
#include <quillmere/tool_support/math_selection.hpp>

#include <gtest/gtest.h>

using quillmere_scenery_bake::math::MathMode;
using quillmere_tool_support::choose_math_mode;

TEST(MathSelection, TheCommandLineWinsThenTheVariableThenPlatform) {
    struct Case {
        std::optional<std::string> command_line;
        std::optional<std::string> environment;
        MathMode expected;
    };
    // The last case shows that a bad environment value is not an error when the command line
    // already decides.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, MathMode::platform},
        {std::nullopt, "portable", MathMode::portable},
        {std::nullopt, "platform", MathMode::platform},
        {"portable", std::nullopt, MathMode::portable},
        {"platform", "portable", MathMode::platform},
        {"portable", "nonsense", MathMode::portable},
    };
    for (const auto& c : cases) {
        const auto mode = choose_math_mode(c.command_line, c.environment);
        ASSERT_TRUE(mode.has_value()) << c.command_line.value_or("-") << " " << c.environment.value_or("-");
        EXPECT_EQ(*mode, c.expected);
    }
}

TEST(MathSelection, AnUnknownValueNamesWhereItCameFrom) {
    // Matching is case-sensitive, so "Portable" fails. An empty environment value is an error
    // rather than being treated as unset.
    EXPECT_EQ(choose_math_mode("Portable", std::nullopt).error().message(),
              "unknown math mode 'Portable' (--math): give platform or portable");
    EXPECT_EQ(choose_math_mode(std::nullopt, "").error().message(),
              "unknown math mode '' (QUILLMERE_MATH): give platform or portable");
}
