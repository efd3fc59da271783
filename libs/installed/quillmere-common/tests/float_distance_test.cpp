/*
 * Traces ulp_distance over neighbours, both zeros, subnormals and infinity, and checks that any
 * NaN gives no distance.
 */
#include <quillmere/common/float_distance.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quillmere_common::ulp_distance;

TEST(UlpDistance, CountsTheFloatsBetweenTwoValuesAcrossZeroAndToInfinity) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float tiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        float a;
        float b;
        std::uint64_t ulps;
    };
    const Case cases[] = {
        {1.0F, 1.0F, 0},
        {1.0F, std::nextafter(1.0F, 2.0F), 1},
        {std::nextafter(1.0F, 2.0F), 1.0F, 1},
        {1.0F, std::nextafter(1.0F, 0.0F), 1},  // the step below 1 is half the one above: still one float
        {363.612793F, std::nextafter(std::nextafter(363.612793F, 400.0F), 400.0F), 2},
        {0.0F, -0.0F, 0},
        {-tiny, tiny, 2},
        {-tiny, 0.0F, 1},
        {-1.0F, 1.0F, 2 * std::uint64_t{0x3F80'0000}},
        {std::numeric_limits<float>::max(), inf, 1},
        {-inf, inf, 2 * std::uint64_t{0x7F80'0000}},
    };
    for (const auto& c : cases) EXPECT_EQ(ulp_distance(c.a, c.b), c.ulps) << c.a << " " << c.b;
}

TEST(UlpDistance, NaNHasNoDistance) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ulp_distance(nan, 1.0F), std::nullopt);
    EXPECT_EQ(ulp_distance(0.0F, nan), std::nullopt);
    EXPECT_EQ(ulp_distance(nan, nan), std::nullopt);
}
