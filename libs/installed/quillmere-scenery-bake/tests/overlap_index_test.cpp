#include "overlap_index.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using quillmere_scenery_bake::Footprint;
using quillmere_scenery_bake::detail::OverlapIndex;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float largest = std::numeric_limits<float>::max();

// Bounds that sit at the edges of what the index's keys can tell apart.
constexpr std::array<float, 9> special_bounds = {inf, -inf, nan, largest, -largest, 0.0F, -0.0F, 1e-30F, 192.0F};

// A small generator, so that every run sees the same boxes.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    std::uint32_t below(std::uint32_t bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33) % bound;
    }
    float coordinate() { return static_cast<float>(below(1 << 20)) * (200.0F / (1 << 20)) - 4.0F; }
    float bound() {
        if (below(8) == 0) return special_bounds[below(special_bounds.size())];
        return coordinate();
    }

private:
    std::uint64_t state_;
};

// Boxes of every kind: ordinary, points, slivers, inverted, the empty box,
// and boxes with special bounds.
Footprint draw_box(Draws& draws) {
    switch (draws.below(6)) {
        case 0: {
            const float x = draws.coordinate();
            const float y = draws.coordinate();
            return {x, y, x, y};
        }
        case 1: {
            const float x = draws.coordinate();
            return {x, 0.0F, x, 150.0F};
        }
        case 2: return {};
        case 3: return {draws.bound(), draws.bound(), draws.bound(), draws.bound()};
        default: {
            const float x = draws.coordinate();
            const float y = draws.coordinate();
            const float size = static_cast<float>(draws.below(1000)) / 100.0F;
            return {x, y, x + size, y + size};
        }
    }
}

bool linear_overlap(const std::vector<Footprint>& boxes, const Footprint& box) {
    for (const auto& other : boxes) {
        if (box.overlaps(other)) return true;
    }
    return false;
}

// The baker's use: test every box, keep those that overlap nothing; keep a
// few that do as well, so that the index also holds overlapping boxes.
void compare_with_scan(const std::vector<Footprint>& fixed, std::uint64_t seed, int rounds) {
    OverlapIndex index(fixed);
    std::vector<Footprint> kept = fixed;
    Draws draws(seed);
    int clear_past_limit = 0;  // answers "no" given by the tree
    for (int round = 0; round < rounds; ++round) {
        const Footprint box = draw_box(draws);
        const bool expected = linear_overlap(kept, box);
        ASSERT_EQ(index.overlaps_any(box), expected)
            << "round " << round << ": box " << box.min_x << " " << box.min_y << " " << box.max_x << " " << box.max_y
            << " against " << kept.size() << " boxes";
        if (!expected && kept.size() > OverlapIndex::scan_limit) ++clear_past_limit;
        if (!expected || draws.below(10) == 0) {
            index.insert(box);
            kept.push_back(box);
        }
    }
    EXPECT_GT(clear_past_limit, 200);
}

TEST(OverlapIndex, AnswersAsAScanDoesForBoxesOfEveryKind) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) compare_with_scan({}, seed, 6000);
}

TEST(OverlapIndex, AnswersAsAScanDoesWithManyFixedBoxes) {
    Draws draws(99);
    std::vector<Footprint> fixed;
    for (int i = 0; i < 300; ++i) fixed.push_back(draw_box(draws));
    compare_with_scan(fixed, 7, 3000);
}

// Each case against a full index (a tree) and an index below the scan limit.
TEST(OverlapIndex, SpecialBoxesMeetTheScansAnswer) {
    struct Case {
        const char* name;
        Footprint stored;
        Footprint query;
        bool overlaps;
    };
    const Case cases[] = {
        {"empty box against a box", {}, {0, 0, 1, 1}, false},
        {"empty box against the whole plane", {}, {-inf, -inf, inf, inf}, true},
        {"empty box against itself", {}, {}, false},
        {"point on a box's corner", {1, 1, 1, 1}, {0, 0, 1, 1}, true},
        {"point just outside", {1, 1, 1, 1}, {0, 0, 0.99999994F, 1}, false},
        {"NaN bounds against anything", {nan, nan, nan, nan}, {}, true},
        {"NaN lower x spans to -inf", {nan, 0, 5, 1}, {-1e30F, 0, -1e30F, 1}, true},
        {"NaN upper x spans to +inf", {0, 0, nan, 1}, {1e30F, 0, 1e30F, 1}, true},
        {"+inf edge meets +inf", {inf, 0, inf, 1}, {0, 0, inf, 1}, true},
        {"+inf edge beyond the largest float", {inf, 0, inf, 1}, {0, 0, largest, 1}, false},
        {"-inf edge beyond the lowest float", {-inf, 0, -inf, 1}, {-largest, 0, 0, 1}, false},
        {"inverted box across a wide one", {5, 0, 3, 1}, {0, 0, 10, 1}, true},
        {"inverted box beside a wide one", {5, 0, 3, 1}, {4, 0, 10, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.query.overlaps(c.stored), c.overlaps) << c.name << " (the scan itself)";
        OverlapIndex small({});
        small.insert(c.stored);
        EXPECT_EQ(small.overlaps_any(c.query), c.overlaps) << c.name << " (scanned)";

        // The case's box among many boxes far away, so that the tree decides.
        std::vector<Footprint> far_away;
        for (std::size_t i = 0; i <= OverlapIndex::scan_limit; ++i) {
            const float x = 1e6F + static_cast<float>(i) * 10.0F;
            far_away.push_back({x, 1e6F, x + 1.0F, 1e6F + 1.0F});
        }
        OverlapIndex full(far_away);
        full.insert(c.stored);
        EXPECT_EQ(full.overlaps_any(c.query), c.overlaps) << c.name << " (from the tree)";
    }
}

}  // namespace
