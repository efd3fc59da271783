/*
 * Checks that the square lists its 169 ids x-major with y fastest: index 13 starts x 0xA4, and
 * index 84 = 6 × 13 + 6 is the centre 0xA9B4.
 */
#include "run_result.hpp"

#include <gtest/gtest.h>

TEST(LandblockSquare, ThirteenByThirteenXMajorCentredOnA9B4) {
    const auto square = scenery_bake_determinism::landblock_square();
    ASSERT_EQ(square.size(), 169U);
    EXPECT_EQ(square.front(), 0xA3AE);
    EXPECT_EQ(square[1], 0xA3AF);
    EXPECT_EQ(square[12], 0xA3BA);
    EXPECT_EQ(square[13], 0xA4AE);
    EXPECT_EQ(square[84], 0xA9B4);
    EXPECT_EQ(square.back(), 0xAFBA);
}
