// The bake's math interface: platform mode is exactly the C library, portable
// mode exactly the project's correctly rounded functions.
#include <quillmere/scenery_bake/math.hpp>
#include <quillmere/scenery_bake/portable_math.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace math = quillmere_scenery_bake::math;
namespace portable = quillmere_scenery_bake::portable_math;
using math::MathMode;

namespace {

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

}  // namespace

TEST(MathMode, NamesRoundTripAndNothingElseParses) {
    for (const MathMode mode : {MathMode::platform, MathMode::portable}) {
        EXPECT_EQ(math::parse_math_mode(math::math_mode_name(mode)), mode);
    }
    for (const char* text : {"", "Platform", "PORTABLE", "exact", "portable "}) {
        EXPECT_FALSE(math::parse_math_mode(text).has_value()) << text;
    }
}

TEST(MathMode, EachModeAnswersWithItsOwnFunctions) {
    for (const float x : {0.5F, 1.0F, 2.5F, -3.0F, 17.278738F, 100.0F}) {
        float sin_c = 0.0F;
        float cos_c = 0.0F;
        ::sincosf(x, &sin_c, &cos_c);
        const auto platform = math::sincos(x, MathMode::platform);
        EXPECT_EQ(bits(platform.sin), bits(sin_c)) << x;
        EXPECT_EQ(bits(platform.cos), bits(cos_c)) << x;
        EXPECT_EQ(bits(math::atan(x, MathMode::platform)), bits(std::atan(x))) << x;
        EXPECT_EQ(bits(math::atan2(x, 0.75F, MathMode::platform)), bits(std::atan2(x, 0.75F))) << x;
        EXPECT_EQ(bits(math::pow(1.75, static_cast<double>(x), MathMode::platform)),
                  bits(std::pow(1.75, static_cast<double>(x))))
            << x;

        float sin_p = 0.0F;
        float cos_p = 0.0F;
        portable::sincosf(x, &sin_p, &cos_p);
        const auto portable_result = math::sincos(x, MathMode::portable);
        EXPECT_EQ(bits(portable_result.sin), bits(sin_p)) << x;
        EXPECT_EQ(bits(portable_result.cos), bits(cos_p)) << x;
        EXPECT_EQ(bits(math::atan(x, MathMode::portable)), bits(portable::atanf(x))) << x;
        EXPECT_EQ(bits(math::atan2(x, 0.75F, MathMode::portable)), bits(portable::atan2f(x, 0.75F))) << x;
        EXPECT_EQ(bits(math::pow(1.75, static_cast<double>(x), MathMode::portable)),
                  bits(portable::pow(1.75, static_cast<double>(x))))
            << x;
    }
}
