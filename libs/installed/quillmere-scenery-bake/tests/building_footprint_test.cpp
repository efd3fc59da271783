// A building's footprint: its model's mesh turned by the building's heading
// and moved to its origin, in the landblock's x and y only.

#include <quillmere/scenery_bake/building_footprint.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <vector>

using quillmere_common::math::Quaternion;
using quillmere_common::math::Vector3;
using quillmere_dat::landblock::Frame;
using quillmere_scenery_bake::Footprint;
using quillmere_scenery_bake::building_footprint;

namespace {

// Together with its negation, the bounds of a box that no point has been included in: min at
// +infinity and max at -infinity.
constexpr float infinity = std::numeric_limits<float>::infinity();

// A turn about the vertical axis by `degrees`, as a building's orientation
// stores it (w and z only).
Frame turned(double degrees, Vector3 origin) {
    // Half the turn in radians, since a quaternion about z holds the cos and sin of half the
    // angle; 90 degrees gives pi/4, so w and z both come out near 0.7071.
    const double half = degrees * 3.14159265358979323846 / 360.0;
    return Frame{origin,
                 Quaternion{static_cast<float>(std::cos(half)), 0.0F, 0.0F, static_cast<float>(std::sin(half))}};
}

// Meshes by model id, counting the questions asked.
struct Meshes final : quillmere_scenery_bake::MeshLookup {
    std::map<std::uint32_t, std::vector<Vector3>> meshes;
    // Calls per model id, misses included, since the count is bumped before the lookup.
    std::map<std::uint32_t, int> asked;

    std::optional<std::span<const Vector3>> find_mesh(std::uint32_t model_id) override {
        ++asked[model_id];
        const auto it = meshes.find(model_id);
        if (it == meshes.end()) return std::nullopt;
        return std::span<const Vector3>(it->second);
    }
};

}  // namespace

// Mesh x spans -2 to 3 and y spans -5 to 4; moved by (100, 20) the box is (98, 15, 103, 24), with
// the mesh's z values and the origin's 7 left out.
TEST(BuildingFootprint, UnturnedIsTheMeshBoxMovedToTheOriginIgnoringHeight) {
    const std::vector<Vector3> mesh = {{-2.0F, -1.0F, 0.0F}, {3.0F, 4.0F, 50.0F}, {1.0F, -5.0F, -9.0F}};
    const Footprint footprint = building_footprint(mesh, Frame{{100.0F, 20.0F, 7.0F}, Quaternion{1.0F, 0, 0, 0}});
    EXPECT_EQ(footprint, (Footprint{98.0F, 15.0F, 103.0F, 24.0F}));
}

TEST(BuildingFootprint, TurnsCounterClockwiseByTwiceTheHalfAngle) {
    // The origin point and (4, 1): after the turn the box spans both, so at 90 degrees x runs from
    // -1 to 0 and y from 0 to 4, then the box moves by (10, 10).
    const std::vector<Vector3> mesh = {{0.0F, 0.0F, 0.0F}, {4.0F, 1.0F, 0.0F}};
    struct Case {
        double degrees;
        Footprint expected;  // origin (10, 10)
    };
    const std::vector<Case> cases = {
        {90.0, {9.0F, 10.0F, 10.0F, 14.0F}},    // (4, 1) -> (-1, 4)
        {180.0, {6.0F, 9.0F, 10.0F, 10.0F}},    // (4, 1) -> (-4, -1)
        {-90.0, {10.0F, 6.0F, 11.0F, 10.0F}},   // (4, 1) -> (1, -4)
    };
    for (const auto& c : cases) {
        const Footprint footprint = building_footprint(mesh, turned(c.degrees, {10.0F, 10.0F, 0.0F}));
        // Near rather than equal, since the float cos and sin of the half angle leave rounding in
        // the turned corners.
        EXPECT_NEAR(footprint.min_x, c.expected.min_x, 1e-5F) << c.degrees;
        EXPECT_NEAR(footprint.min_y, c.expected.min_y, 1e-5F) << c.degrees;
        EXPECT_NEAR(footprint.max_x, c.expected.max_x, 1e-5F) << c.degrees;
        EXPECT_NEAR(footprint.max_y, c.expected.max_y, 1e-5F) << c.degrees;
    }
}

TEST(BuildingFootprint, AnEmptyMeshGivesABoxThatOverlapsNothing) {
    const Footprint footprint = building_footprint({}, Frame{{5.0F, 5.0F, 0.0F}, Quaternion{1.0F, 0, 0, 0}});
    // With no vertex the box keeps its empty bounds unchanged.
    EXPECT_EQ(footprint, (Footprint{infinity, infinity, -infinity, -infinity}));
    EXPECT_FALSE(footprint.overlaps(Footprint{0.0F, 0.0F, 10.0F, 10.0F}));
}

TEST(BuildingFootprint, BuildingsWithoutAMeshAreLeftOutAndTheRestKeepTheirOrder) {
    Meshes meshes;
    meshes.meshes[0x01000001] = {{1.0F, 2.0F, 0.0F}};

    quillmere_dat::landblock::LandblockInfo info;
    const Quaternion upright{1.0F, 0, 0, 0};
    info.buildings.resize(3);
    info.buildings[0].model_id = 0x01000001;
    info.buildings[0].frame = Frame{{10.0F, 0.0F, 0.0F}, upright};
    info.buildings[1].model_id = 0x01000002;  // no mesh
    info.buildings[2].model_id = 0x01000001;
    info.buildings[2].frame = Frame{{20.0F, 0.0F, 0.0F}, upright};

    const auto footprints = quillmere_scenery_bake::building_footprints(info, meshes);
    ASSERT_EQ(footprints.size(), 2U);
    // One vertex (1, 2) moved by the origin (10, 0) makes a box with no area at (11, 2), and it
    // still counts as a footprint.
    EXPECT_EQ(footprints[0], (Footprint{11.0F, 2.0F, 11.0F, 2.0F}));
    EXPECT_EQ(footprints[1], (Footprint{21.0F, 2.0F, 21.0F, 2.0F}));
    // Model 0x01000001 is asked once per building that uses it, so one building's lookup result is
    // not reused for the next.
    EXPECT_EQ(meshes.asked, (std::map<std::uint32_t, int>{{0x01000001, 2}, {0x01000002, 1}}));
}
