// The bake's math interface: platform mode is exactly the C library, portable
// mode exactly the project's correctly rounded functions.
#include "float_bits.hpp"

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

using baker_test::bits;

}  // namespace

// Round trip: the name given for each mode must parse back to that same mode.
TEST(MathMode, NamesRoundTripAndNothingElseParses) {
    for (const MathMode mode : {MathMode::platform, MathMode::portable}) {
        EXPECT_EQ(math::parse_math_mode(math::math_mode_name(mode)), mode);
    }
    // Near misses of a valid name (empty, other letter case, a trailing space, an unknown word)
    // must each give no value, so parsing matches names exactly.
    for (const char* text : {"", "Platform", "PORTABLE", "exact", "portable "}) {
        EXPECT_FALSE(math::parse_math_mode(text).has_value()) << text;
    }
}

TEST(MathMode, EachModeAnswersWithItsOwnFunctions) {
    // Each mode's own functions, called directly.
    struct Functions {
        MathMode mode;
        void (*sincos)(float, float*, float*);
        float (*atan)(float);
        float (*atan2)(float, float);
        double (*pow)(double, double);
    };
    // The platform row wraps the C library calls in lambdas so they fit the plain function
    // pointers; the portable row points straight at the project's own functions.
    const Functions modes[] = {
        {MathMode::platform, [](float x, float* s, float* c) { ::sincosf(x, s, c); },
         [](float x) { return std::atan(x); }, [](float y, float x) { return std::atan2(y, x); },
         [](double x, double y) { return std::pow(x, y); }},
        {MathMode::portable, portable::sincosf, portable::atanf, portable::atan2f, portable::pow},
    };
    for (const Functions& own : modes) {
        SCOPED_TRACE(math::math_mode_name(own.mode));
        // The inputs include a negative one and several well beyond pi/4, not only small angles.
        for (const float x : {0.5F, 1.0F, 2.5F, -3.0F, 17.278738F, 100.0F}) {
            float sin_own = 0.0F;
            float cos_own = 0.0F;
            own.sincos(x, &sin_own, &cos_own);
            const auto result = math::sincos(x, own.mode);
            // Comparing bit patterns means a one-ulp difference or a zero of the other sign fails,
            // where float equality would accept that zero.
            EXPECT_EQ(bits(result.sin), bits(sin_own)) << x;
            EXPECT_EQ(bits(result.cos), bits(cos_own)) << x;
            EXPECT_EQ(bits(math::atan(x, own.mode)), bits(own.atan(x))) << x;
            EXPECT_EQ(bits(math::atan2(x, 0.75F, own.mode)), bits(own.atan2(x, 0.75F))) << x;
            // pow works in double; each float input converts to double exactly, and the base stays
            // fixed at 1.75.
            EXPECT_EQ(bits(math::pow(1.75, static_cast<double>(x), own.mode)),
                      bits(own.pow(1.75, static_cast<double>(x))))
                << x;
        }
    }
}
