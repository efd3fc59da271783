// The generator every world draws from: its numbers are pinned, since a
// changed number is a changed world (and the check's golden digest of the
// demo world with it).

#include <quillmere/worldgen/random.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

using quillmere_worldgen::Random;

TEST(Random, DrawsTheSplitMix64Sequence) {
    // The algorithm's published outputs for these seeds.
    struct Case {
        std::uint64_t seed;
        std::vector<std::uint64_t> expected;
    };
    const std::vector<Case> cases = {
        {0, {0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4, 0x06C45D188009454F}},
        {1234567, {0x599ED017FB08FC85, 0x2C73F08458540FA5, 0x883EBCE5A3F27C77}},
    };
    for (const auto& c : cases) {
        Random random(c.seed);
        for (const std::uint64_t expected : c.expected) EXPECT_EQ(random.next(), expected) << c.seed;
    }
}

// Each helper draws exactly one number, in the order called: seed 42's
// first seven numbers give these values.
TEST(Random, HelpersArePinnedToTheSequence) {
    Random random(42);
    EXPECT_EQ(random.below(10), 3U);
    EXPECT_EQ(random.between(-5, 5), 0);
    EXPECT_EQ(random.unit(), 0x1.1d499cp-2F);
    EXPECT_EQ(random.between(2.0F, 22.0F), 0x1.1c4832p+3F);
    EXPECT_FALSE(random.chance(50));
    Random forked = random.fork(3);
    EXPECT_EQ(forked.next(), 0xDE1B395BBE827FCBULL);
    EXPECT_EQ(random.next(), 0x37E9671C45376D5DULL);
}

TEST(Random, HelpersStayInTheirRanges) {
    Random random(7);
    for (const std::uint32_t bound : {1U, 2U, 7U, 1000U, 0xFFFFFFFFU}) {
        for (int i = 0; i < 200; ++i) ASSERT_LT(random.below(bound), bound) << bound;
    }

    // Both ends of an integer range are reached, nothing outside it.
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(random.between(-2, 2));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(random.between(9, 9), 9);

    for (int i = 0; i < 1000; ++i) {
        const float unit = random.unit();
        ASSERT_GE(unit, 0.0F);
        ASSERT_LT(unit, 1.0F);
        // 24 bits: a whole number of 2^-24 steps, so exact as a float.
        const float steps = unit * 0x1.0p24F;
        ASSERT_EQ(steps, std::floor(steps)) << unit;

        const float value = random.between(-40.0F, 60.0F);
        ASSERT_GE(value, -40.0F);
        ASSERT_LE(value, 60.0F);
    }

    for (int i = 0; i < 200; ++i) {
        ASSERT_FALSE(random.chance(0));
        ASSERT_TRUE(random.chance(100));
    }
}

// A part of a world forks its own generator: the same parent state and salt
// give the same numbers, another salt or state gives others, and the parent
// goes on as if it had drawn one number.
TEST(Random, ForksAreDeterminedByParentAndSalt) {
    const auto draws = [](Random random) {
        std::vector<std::uint64_t> values;
        for (int i = 0; i < 8; ++i) values.push_back(random.next());
        return values;
    };
    Random a(99);
    Random b(99);
    const auto from_a = draws(a.fork(1));
    EXPECT_EQ(from_a, draws(b.fork(1)));
    EXPECT_EQ(draws(a), draws(b));

    Random c(99);
    Random d(99);
    EXPECT_NE(draws(c.fork(1)), draws(d.fork(2)));
    Random e(100);
    EXPECT_NE(draws(e.fork(1)), from_a);

    Random parent(99);
    Random reference(99);
    (void)parent.fork(5);
    (void)reference.next();
    EXPECT_EQ(draws(parent), draws(reference));
    EXPECT_NE(draws(Random(99).fork(1)), draws(Random(99)));
}
