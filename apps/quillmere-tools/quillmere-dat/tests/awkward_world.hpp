#pragma once

// A world of awkward values for dump's tests: records full of floats and
// doubles whose text is easy to get wrong, a tree tag that is not text, a
// tree as deep as the reader takes, and ids that both a landblock and a model
// could have. Its region, scenes and landblock records start as the demo
// world's. Written once per test program.

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/model_content.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

namespace dump_test {

namespace math = quillmere_common::math;
namespace graphics = quillmere_dat::graphics;
namespace physics = quillmere_dat::physics;
namespace landblock = quillmere_dat::landblock;
namespace region = quillmere_dat::file_type::region;
namespace gfx_obj = quillmere_dat::file_type::gfx_obj;
namespace scene = quillmere_dat::file_type::scene;
namespace fs = std::filesystem;
using quillmere_worldgen::WorldBuilder;

// Floats whose text is easy to get wrong: zeros of both signs, the smallest
// and largest of each range, values with 9 significant digits, the one float
// whose shortest text read as a double narrows to its neighbour, and
// non-finite values with sign and payload bits.
inline const std::vector<std::uint32_t> awkward_float_bits = {
    0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x00400001, 0x007FFFFF, 0x00800000, 0x7F7FFFFF,
    0xFF7FFFFF, 0x3DCCCCCD, 0x3EAAAAAB, 0x4B800001, 0x4CEB79A3, 0x60AD78EC, 0x15AE43FD, 0x95AE43FD,
    0x3F800001, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC12345, 0x7F800001,
};

class Awkward {
public:
    float next() { return std::bit_cast<float>(awkward_float_bits[i_++ % awkward_float_bits.size()]); }
    void fill(math::Vector3& v) { v = {next(), next(), next()}; }
    void fill(graphics::Frame& f) {
        fill(f.origin);
        f.orientation = {next(), next(), next(), next()};
    }

private:
    std::size_t i_ = 0;
};

inline constexpr std::uint32_t listed_scene = 0x12000001;
inline constexpr std::uint32_t unlisted_scene = 0x12000002;
inline constexpr std::uint32_t kindless = 0x05000001;  // in the portal archive; no kind follows from it
inline constexpr std::uint16_t model_landblock = 0x0100;  // its two records' ids start with 0x01, as models' do
inline constexpr std::uint32_t terrain_id = quillmere_dat::file_ids::landblock_terrain(model_landblock);
inline constexpr std::uint32_t objects_id = quillmere_dat::file_ids::landblock_objects(model_landblock);
inline constexpr std::uint32_t model_id = terrain_id;  // a graphics object in the portal archive
inline constexpr std::uint32_t setup_id = 0x02000001;
inline constexpr std::uint32_t deep_model_id = 0x01000DEE;  // a tree as deep as the reader takes

// Decodes file `id` of `archive`.
template <typename Record>
quillmere_dat::utils::ReadResult<Record> decode(const quillmere_dat::DatDatabase& archive, std::uint32_t id) {
    const auto bytes = archive.get_file(id);
    if (!bytes) {
        return std::unexpected(quillmere_dat::error::ReadError::check("not read: " + bytes.error().display(), 0));
    }
    quillmere_dat::utils::ByteReader reader(*bytes);
    return Record::unpack(reader);
}

// Decodes a record that must decode.
template <typename Record>
Record decoded(const quillmere_dat::DatDatabase& archive, std::uint32_t id) {
    auto record = decode<Record>(archive, id);
    if (!record) ADD_FAILURE() << quillmere_dat::file_ids::file_id_text(id) << ": " << record.error().display();
    return record ? std::move(*record) : Record{};
}

// The demo world's records the awkward world starts from: its region, two
// scenes and the landblock with the most buildings.
struct DemoRecords {
    region::Region region;
    std::vector<scene::Scene> scenes;
    landblock::CellLandblock terrain;
    landblock::LandblockInfo objects;
};

inline DemoRecords demo_records() {
    const auto& demo = test_world::demo();
    auto portal = quillmere_dat::DatDatabase::open(demo.portal);
    auto cell = quillmere_dat::DatDatabase::open(demo.cell);
    EXPECT_TRUE(portal.has_value() && cell.has_value());
    if (!portal || !cell) return {};
    DemoRecords records;
    records.region = decoded<region::Region>(*portal, quillmere_dat::file_ids::region);
    EXPECT_TRUE(records.region.scene_desc.has_value());
    for (const auto& type : records.region.scene_desc->scene_types) {
        for (const std::uint32_t scene_id : type.scenes) {
            if (records.scenes.size() < 2) records.scenes.push_back(decoded<scene::Scene>(*portal, scene_id));
        }
    }
    EXPECT_EQ(records.scenes.size(), 2U);
    for (const auto& entry : cell->entries()) {
        if ((entry.id & 0xFFFFU) != 0xFFFEU) continue;
        auto objects = decode<landblock::LandblockInfo>(*cell, entry.id);
        if (objects && objects->buildings.size() > records.objects.buildings.size()) {
            records.objects = std::move(*objects);
            records.terrain = decoded<landblock::CellLandblock>(*cell, entry.id | 1U);
        }
    }
    EXPECT_FALSE(records.objects.buildings.empty());
    return records;
}

struct AwkwardWorld {
    fs::path portal;
    fs::path cell;
};

inline const AwkwardWorld& awkward_world() {
    static const AwkwardWorld world = [] {
        DemoRecords demo = demo_records();
        quillmere_worldgen::Random random(7);
        Awkward awkward;
        WorldBuilder builder;

        auto& r = demo.region;
        for (std::size_t i = 0; i < awkward_float_bits.size(); ++i) r.land_heights[i] = awkward.next();
        // The region's three doubles: a NaN with its sign and payload,
        // negative zero and the smallest subnormal.
        r.game_time.time_value = std::bit_cast<double>(std::uint64_t{0xFFF8000000000001});
        EXPECT_TRUE(r.sky_desc.has_value());
        if (r.sky_desc) {
            r.sky_desc->value_a = -0.0;
            r.sky_desc->value_b = std::numeric_limits<double>::denorm_min();
        }
        r.scene_desc = region::SceneDesc{{region::SceneType{3, {listed_scene}}}};
        builder.add_portal(quillmere_dat::file_ids::region, r, true);

        for (const std::uint32_t id : {listed_scene, unlisted_scene}) {
            auto& s = demo.scenes[id == listed_scene ? 0 : 1];
            for (auto& object : s.objects) {
                awkward.fill(object.frame);
                for (float* value : {&object.frequency, &object.displace_x, &object.displace_y, &object.min_scale,
                                     &object.max_scale, &object.max_rotation, &object.min_slope, &object.max_slope}) {
                    *value = awkward.next();
                }
            }
            builder.add_portal(id, s);
        }

        auto model = quillmere_worldgen::make_graphics_object(model_id, 2.0F, random);
        for (auto& [vertex_id, vertex] : model.vertex_array.vertices) {
            awkward.fill(vertex.origin);
            for (auto& uv : vertex.uvs) uv = {awkward.next(), awkward.next()};
        }
        awkward.fill(model.sort_center);
        // A drawing tree of one childless node whose tag is no known one,
        // bytes above 0x7F and a control character included.
        physics::InternalNode odd;
        odd.node_type = {'\xC3', 'q', '\x01', '\xFF'};
        odd.plane = {{awkward.next(), awkward.next(), awkward.next()}, awkward.next()};
        odd.sphere = math::Sphere{{awkward.next(), awkward.next(), awkward.next()}, awkward.next()};
        odd.poly_ids = {4, 5};
        model.flags |= gfx_obj::GfxObj::has_drawing;
        model.drawing_bsp = physics::BspNode(std::move(odd));
        builder.add_portal(model_id, model);

        // A physics tree of max_bsp_depth levels: BPnn nodes, each with a
        // positive child only, down to one leaf.
        physics::BspNode deep = physics::BspLeaf{7, 1, math::Sphere{{0.0F, 0.0F, 0.0F}, awkward.next()}, {1}};
        for (std::size_t level = 1; level < physics::max_bsp_depth; ++level) {
            physics::InternalNode split;
            split.node_type = physics::InternalNode::node_type_of(0x42506E6E /* BPnn */);
            split.plane = {{0.0F, 0.0F, 1.0F}, static_cast<float>(level)};
            split.sphere = math::Sphere{};
            split.pos_child = std::make_unique<physics::BspNode>(std::move(deep));
            deep = physics::BspNode(std::move(split));
        }
        const std::vector<math::Vector3> corners = {{0.0F, 0.0F, 0.0F}, {1.0F, 0.0F, 0.0F}, {0.0F, 1.0F, 0.0F}};
        auto deep_model = quillmere_worldgen::make_outline_object(deep_model_id, corners);
        deep_model.flags |= gfx_obj::GfxObj::has_physics;
        deep_model.physics_bsp = std::move(deep);
        builder.add_portal(deep_model_id, deep_model);

        auto setup = quillmere_worldgen::make_setup(setup_id, {model_id, model_id}, random);
        for (auto& cylinder : setup.cyl_spheres) {
            cylinder.radius = awkward.next();
            cylinder.height = awkward.next();
        }
        for (auto& [key, light] : setup.lights) {
            awkward.fill(light.viewer_space_location);
            light.cone_angle = awkward.next();
        }
        builder.add_portal(setup_id, setup, true);
        builder.add_portal_bytes(kindless, {1, 2, 3});

        demo.terrain.id = terrain_id;
        builder.add_cell(terrain_id, demo.terrain);
        auto& objects = demo.objects;
        objects.id = objects_id;
        objects.objects.push_back(landblock::Stab{0x01001001, {}});
        for (auto& stab : objects.objects) awkward.fill(stab.frame);
        for (auto& building : objects.buildings) awkward.fill(building.frame);
        objects.pack_mask |= landblock::pack_mask_restrictions;
        objects.restriction_tables = landblock::RestrictionTable{{{1, 2}, {0xFFFFFFFF, 3}}};
        builder.add_cell(objects_id, objects, true);

        const fs::path folder = test_world::scratch() / "dump-awkward";
        fs::create_directories(folder);
        EXPECT_TRUE(builder.write(folder).has_value());
        return AwkwardWorld{folder / quillmere_worldgen::portal_file_name, folder / quillmere_worldgen::cell_file_name};
    }();
    return world;
}

}  // namespace dump_test
