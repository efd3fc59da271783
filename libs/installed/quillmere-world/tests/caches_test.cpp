/*
 * Tests SceneCache and MeshCache against an in-memory archive that counts reads per id. The tests
 * check that every answer is read once, including failures and missing ids, and that setups are
 * the union of their parts. They also check that setups past the budget are built again from parts
 * already read.
 */
#include <quillmere/world/mesh_cache.hpp>
#include <quillmere/test_support/memory_archive.hpp>
#include <quillmere/world/scene_cache.hpp>

#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using quillmere_common::math::Vector3;
using quillmere_dat::file_type::gfx_obj::GfxObj;
using quillmere_dat::file_type::scene::Scene;
using quillmere_dat::file_type::setup_model::SetupModel;
using quillmere_world::MeshCache;
using quillmere_world::SceneCache;

namespace {

// Vertices are numbered from 0 with vertex_type 1. The tests build objects with vertex_type 2 and
// no vertices to get objects that give no mesh.
GfxObj graphics_object(std::uint32_t id, std::vector<Vector3> points) {
    GfxObj object;
    object.id = id;
    object.vertex_array.vertex_type = 1;
    std::uint16_t vertex_id = 0;
    for (const auto& p : points) {
        quillmere_dat::graphics::SWVertex vertex;
        vertex.origin = p;
        object.vertex_array.vertices.emplace(vertex_id++, vertex);
    }
    return object;
}

SetupModel setup(std::uint32_t id, std::vector<std::uint32_t> parts) {
    SetupModel model;
    model.id = id;
    model.num_parts = static_cast<std::uint32_t>(parts.size());
    model.parts = std::move(parts);
    return model;
}

// Sorting makes the comparison independent of the order in which a mesh gives its vertices.
std::vector<Vector3> sorted(std::span<const Vector3> points) {
    std::vector<Vector3> out(points.begin(), points.end());
    std::sort(out.begin(), out.end(), [](const Vector3& a, const Vector3& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    });
    return out;
}

}  // namespace

// 0x12000002 is undecodable and 0x12000003 is absent. Across three rounds each of the three ids is
// read exactly once.
TEST(SceneCache, EveryAnswerIsReadOnceAndFailuresAreKept) {
    MemoryArchive portal;
    Scene scene;
    scene.id = 0x12000001;
    scene.objects.resize(2);
    portal.add(0x12000001, scene);
    portal.add_bytes(0x12000002, {1, 2, 3});  // does not decode

    SceneCache cache(portal);
    for (int i = 0; i < 3; ++i) {
        const Scene* found = cache.find_scene(0x12000001);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, scene);
        EXPECT_EQ(cache.find_scene(0x12000002), nullptr);
        EXPECT_EQ(cache.find_scene(0x12000003), nullptr);  // missing
    }
    EXPECT_EQ(portal.reads(0x12000001), 1);
    EXPECT_EQ(portal.reads(0x12000002), 1);
    EXPECT_EQ(portal.reads(0x12000003), 1);
}

// Neither id is a graphics object or setup kind, so find_mesh returns before any read.
TEST(MeshCache, ModelKindsOtherThanGraphicsObjectsAndSetupsAreNeverRead) {
    MemoryArchive portal;
    MeshCache cache(portal);
    EXPECT_FALSE(cache.find_mesh(0x03000001).has_value());
    EXPECT_FALSE(cache.find_mesh(0x00000001).has_value());
    EXPECT_EQ(portal.total_reads(), 0);
}

TEST(MeshCache, GraphicsObjectGivesItsVerticesOnce) {
    MemoryArchive portal;
    portal.add(0x01000001, graphics_object(0x01000001, {{1, 2, 3}, {-1, 0, 0}}));
    GfxObj hollow;
    hollow.vertex_array.vertex_type = 2;
    portal.add(0x01000002, hollow);

    MeshCache cache(portal);
    for (int i = 0; i < 2; ++i) {
        // The hollow object gives no mesh, yet it is still read only once over both rounds.
        const auto mesh = cache.find_mesh(0x01000001);
        ASSERT_TRUE(mesh.has_value());
        EXPECT_EQ(sorted(*mesh), (std::vector<Vector3>{{-1, 0, 0}, {1, 2, 3}}));
        EXPECT_FALSE(cache.find_mesh(0x01000002).has_value());
    }
    EXPECT_EQ(portal.reads(0x01000001), 1);
    EXPECT_EQ(portal.reads(0x01000002), 1);
}

TEST(MeshCache, SetupIsThePlainUnionOfItsPartsAndEachPartIsReadOnce) {
    MemoryArchive portal;
    portal.add(0x01000001, graphics_object(0x01000001, {{1, 0, 0}}));
    portal.add(0x01000002, graphics_object(0x01000002, {{0, 2, 0}, {0, 3, 0}}));
    // The same part twice, and a part that is missing.
    portal.add(0x02000001, setup(0x02000001, {0x01000001, 0x01000002, 0x01000001, 0x0100FFFF}));
    portal.add(0x02000002, setup(0x02000002, {0x01000001}));

    MeshCache cache(portal);
    // Part 0x01000001 appears twice but adds its point once, and the missing part adds nothing.
    // That gives three points.
    const auto mesh = cache.find_mesh(0x02000001);
    ASSERT_TRUE(mesh.has_value());
    EXPECT_EQ(sorted(*mesh), (std::vector<Vector3>{{0, 2, 0}, {0, 3, 0}, {1, 0, 0}}));
    EXPECT_EQ(portal.reads(0x01000001), 1);  // a part listed again is not read again

    // The second setup and the direct request reuse the cached part.
    ASSERT_TRUE(cache.find_mesh(0x02000002).has_value());
    ASSERT_TRUE(cache.find_mesh(0x01000001).has_value());
    EXPECT_EQ(portal.reads(0x01000001), 1);  // nor for another setup, nor on its own
    EXPECT_EQ(portal.reads(0x02000001), 1);
}

// Past its budget the cache keeps no more setup unions but makes them again
// from the parts it has read: the answers stay the same, and no file is
// read twice.
TEST(MeshCache, SetupsPastTheBudgetAreMadeAgainFromTheirParts) {
    MemoryArchive portal;
    portal.add(0x01000001, graphics_object(0x01000001, {{1, 0, 0}, {2, 0, 0}}));
    portal.add(0x01000002, graphics_object(0x01000002, {{0, 2, 0}}));
    portal.add(0x02000001, setup(0x02000001, {0x01000001}));
    portal.add(0x02000002, setup(0x02000002, {0x01000002, 0x01000001}));
    // The first setup has 2 vertices, and 0 + 2s is not greater than the 2s budget, so it is kept.
    // The second has 3 vertices, and 2s + 3s exceeds the budget, so its record is read again each
    // round: 3 reads.
    MeshCache cache(portal, 2 * sizeof(Vector3));  // room for the first setup only
    const std::vector<Vector3> first{{1, 0, 0}, {2, 0, 0}};
    const std::vector<Vector3> second{{0, 2, 0}, {1, 0, 0}, {2, 0, 0}};
    for (int round = 0; round < 3; ++round) {
        const auto a = cache.find_mesh(0x02000001);
        ASSERT_TRUE(a.has_value());
        // These are compared unsorted. The expected order of the second setup follows its part
        // list, 0x01000002 then 0x01000001.
        EXPECT_EQ(std::vector<Vector3>(a->begin(), a->end()), first);
        const auto b = cache.find_mesh(0x02000002);
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(std::vector<Vector3>(b->begin(), b->end()), second);
    }
    EXPECT_EQ(portal.reads(0x02000001), 1);
    EXPECT_EQ(portal.reads(0x02000002), 3);  // made again each time
    EXPECT_EQ(portal.reads(0x01000001), 1);
    EXPECT_EQ(portal.reads(0x01000002), 1);
}

// A setup of a hollow part and a missing part gives no mesh, and so does an empty setup. Both are
// kept with size 0, so neither is read again.
TEST(MeshCache, SetupWithoutAnyVerticesIsAbsentAndNotReadAgain) {
    MemoryArchive portal;
    GfxObj hollow;
    hollow.vertex_array.vertex_type = 2;
    portal.add(0x01000009, hollow);
    portal.add(0x02000001, setup(0x02000001, {0x01000009, 0x0100FFFF}));
    portal.add(0x02000002, setup(0x02000002, {}));

    MeshCache cache(portal);
    EXPECT_FALSE(cache.find_mesh(0x02000001).has_value());
    EXPECT_FALSE(cache.find_mesh(0x02000001).has_value());
    EXPECT_FALSE(cache.find_mesh(0x02000002).has_value());
    EXPECT_EQ(portal.reads(0x02000001), 1);
    EXPECT_EQ(portal.reads(0x01000009), 1);
    EXPECT_EQ(portal.reads(0x02000002), 1);
}
