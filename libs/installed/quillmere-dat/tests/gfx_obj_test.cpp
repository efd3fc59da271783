/*
 * Covers the graphics object record and its parts: Polygon, SWVertex, CVertexArray and GfxObj.
 * Byte layouts are built by hand, either with ByteWriter or with the append helpers. They are
 * decoded with unpack and compared field by field, and pack is checked to give the same sizes or
 * bytes back. The flags word decides which optional parts are present. Death tests show pack
 * aborting with a named message when lists disagree with their flags, side mode, counts or vertex
 * type. Cut inputs show read failures reporting end of data, together with the field frames of the
 * innermost record.
 */
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/graphics/polygon.hpp>
#include <quillmere/dat/graphics/vertex_array.hpp>
#include <quillmere/dat/physics/bsp.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include "record_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace quillmere_dat::graphics;
using quillmere_common::math::Plane;
using quillmere_common::math::Sphere;
using quillmere_common::math::Vector3;
using quillmere_dat::file_type::gfx_obj::GfxObj;
using quillmere_dat::physics::BspLeaf;
using quillmere_dat::physics::BspNode;
using quillmere_dat::physics::BspPortal;
using quillmere_dat::physics::InternalNode;
using quillmere_dat::physics::PortalPoly;
using quillmere_dat::utils::ByteReader;
using quillmere_dat::utils::ByteWriter;
using namespace record_test;

namespace {

// A vertex with `uvs` texture pairs, written field by field (26 + 8 n bytes).
void vertex_bytes(ByteWriter& w, float x, std::uint16_t uvs = 0) {
    // The u16 pair count comes first, then origin and normal at 12 bytes each, giving 26 bytes
    // before the pairs.
    w.write_u16(uvs);
    quillmere_dat::utils::pack(w, Vector3{x, 2.0F, 3.0F});
    quillmere_dat::utils::pack(w, Vector3{0.0F, 0.0F, 1.0F});
    for (std::uint16_t i = 0; i < uvs; ++i) {
        // u steps by a quarter per index while v stays 0.5, so a decoded pair shows its position
        // in the list.
        w.write_f32(0.25F * static_cast<float>(i));
        w.write_f32(0.5F);
    }
}

// The record up to and including the vertex array, with no vertices.
void head_bytes(ByteWriter& w, std::uint32_t flags) {
    w.write_u32(0x01000042);  // id
    w.write_u32(flags);
    // Surfaces are written as a smart vector of two ids.
    w.write_smart_vec(std::vector<std::uint32_t>{0x08000001, 0x08000002});
    w.write_u32(1);  // vertex_type
    // A zero vertex count means the record continues right after this word.
    w.write_u32(0);  // vertex count
}

// The smallest polygon: no vertices, 10 bytes.
void empty_polygon_bytes(ByteWriter& w) {
    // Ten zero bytes make a zero vertex count, zero flags, side mode 0 and two zero surfaces: 1 +
    // 1 + 4 + 2 + 2 bytes.
    for (int i = 0; i < 10; ++i) w.write_u8(0);
}

// ---- A whole graphics object laid out without the writer -------------------

// Tags as stored: read as a little-endian u32, "LEAF" is 0x4C454146.
constexpr std::uint32_t leaf_tag = 0x4C454146;
// Like the leaf tag, these constants are written as little-endian u32 values.
constexpr std::uint32_t portal_tag = 0x504F5254;
constexpr std::uint32_t bpin_tag = 0x4250494E;  // both children
constexpr std::uint32_t bpnn_tag = 0x42706E6E;  // "Bpnn": no children

// Every part present (flags 0x1 | 0x2 | 0x8) and every value distinct, laid
// out field by field from the graphics object's layout: id, flags, surfaces
// (a one-byte compressed count), the vertex array, the physics polygons and
// tree, the sort centre, the drawing polygons and tree, the degrade id. The
// trees are pre-order with each split's trailing fields after its children.
Bytes hand_laid_object() {
    Bytes b;
    append_u32(b, 0x01000ABC);
    // 0xB is 0x1 | 0x2 | 0x8, so the physics part, the drawing part and the degrade id all follow.
    append_u32(b, 0xB);
    // The surface count takes one byte because 2 is small enough for the short form of the
    // compressed count.
    append_u8(b, 2);
    append_u32(b, 0x08000001);
    append_u32(b, 0x08000002);
    // Vertex array: type 1, two vertices.
    append_u32(b, 1);
    append_u32(b, 2);
    // Each vertex is preceded by its u16 id, which becomes its key in the vertex map.
    append_u16(b, 0x0003);
    append_u16(b, 1);                                // texture pairs
    append_f32s(b, {1.0F, 2.0F, 3.0F, 0.0F, 0.0F, 1.0F, 0.25F, 0.75F});
    append_u16(b, 0x0105);
    append_u16(b, 0);
    append_f32s(b, {-1.0F, 0.5F, 4.0F, 0.0F, 1.0F, 0.0F});
    // Physics polygons: one, with vertices but only the negative texture list.
    append_u8(b, 1);
    // Each polygon is preceded by its u16 id.
    append_u16(b, 0x0007);
    append_u8(b, 3);                                 // vertices
    // Flag 0x04 leaves out the positive texture list; side mode 2 below keeps the negative list.
    append_u8(b, 0x04);                              // no positive texture list
    append_u32(b, 2);                                // both sides
    append_u16(b, 0x0011);
    append_u16(b, 0x0022);
    for (const std::uint16_t id : {0x0003, 0x0105, 0x0003}) append_u16(b, id);
    // These three bytes are the negative texture indices, one per vertex.
    for (const std::uint8_t index : {0, 1, 0}) append_u8(b, index);
    // Physics tree: BPIN over two physics leaves, then its sphere.
    append_u32(b, bpin_tag);
    // The BPIN plane comes first, then the positive and the negative child. Its sphere is written
    // last, and a physics split writes no polygon ids.
    append_f32s(b, {0.0F, 0.0F, 1.0F, -2.0F});
    // A physics leaf is its tag, its index, a solid word, a sphere, and then a counted list of u16
    // polygon ids.
    append_u32(b, leaf_tag);
    append_u32(b, 1);                                // leaf index
    append_u32(b, 1);                                // solid
    append_f32s(b, {0.0F, 0.0F, 1.0F, 2.0F});
    append_u32(b, 1);
    append_u16(b, 0x0007);
    append_u32(b, leaf_tag);
    append_u32(b, 2);
    append_u32(b, 0);
    append_f32s(b, {0.0F, 0.0F, 0.0F, 0.5F});
    append_u32(b, 0);
    // This sphere belongs to the BPIN node, written after both of its children.
    append_f32s(b, {0.0F, 0.0F, 0.0F, 5.0F});
    // Sort centre.
    append_f32s(b, {0.5F, -0.5F, 1.0F});
    // Drawing polygons: one on one side with positive texture indices, one
    // without vertices.
    append_u8(b, 2);
    append_u16(b, 0x0001);
    append_u8(b, 3);
    // Flags 0 with side mode 1 put only the positive texture list on the wire.
    append_u8(b, 0x00);
    append_u32(b, 1);
    append_u16(b, 0x0005);
    append_u16(b, 0x0006);
    for (const std::uint16_t id : {0x0105, 0x0003, 0x0105}) append_u16(b, id);
    for (const std::uint8_t index : {2, 1, 0}) append_u8(b, index);
    // The second drawing polygon has no vertices, so it is the 10-byte minimum with side mode 2.
    append_u16(b, 0x0009);
    append_u8(b, 0);
    append_u8(b, 0);
    append_u32(b, 2);
    append_u16(b, 0);
    append_u16(b, 0);
    // Drawing tree: a portal over a leaf and a childless Bpnn split.
    append_u32(b, portal_tag);
    append_f32s(b, {1.0F, 0.0F, 0.0F, -3.0F});
    append_u32(b, leaf_tag);
    append_u32(b, 4);
    append_u32(b, bpnn_tag);
    // The Bpnn split writes its plane, then its sphere, then its polygon ids, and has no children.
    append_f32s(b, {0.0F, 1.0F, 0.0F, 0.0F});
    append_f32s(b, {1.0F, 1.0F, 1.0F, 1.0F});        // the split's sphere
    append_u32(b, 1);
    append_u16(b, 0x0009);
    append_f32s(b, {2.0F, 2.0F, 2.0F, 3.0F});        // the portal's sphere
    append_u32(b, 2);                                // polygon ids
    // Both counts come before both lists: first the polygon ids, then the portal entries, each
    // entry a portal index and a polygon id.
    append_u32(b, 1);                                // portal polygons
    append_u16(b, 0x0001);
    append_u16(b, 0x0009);
    append_u16(b, 0x0002);                           // portal index
    append_u16(b, 0x0001);                           // polygon id
    // Degrade id.
    append_u32(b, 0x11000055);
    return b;
}

GfxObj hand_laid_object_fields() {
    GfxObj object;
    object.id = 0x01000ABC;
    object.flags = 0xB;
    object.surfaces = {0x08000001, 0x08000002};
    object.vertex_array.vertex_type = 1;
    // The vertex is stored under the id written before it, 0x0003.
    object.vertex_array.vertices[0x0003] = SWVertex{1, {1.0F, 2.0F, 3.0F}, {0.0F, 0.0F, 1.0F}, {{0.25F, 0.75F}}};
    object.vertex_array.vertices[0x0105] = SWVertex{0, {-1.0F, 0.5F, 4.0F}, {0.0F, 1.0F, 0.0F}, {}};
    // These are the fields in wire order: vertex count, flags, side mode, the two surfaces, vertex
    // ids, then the positive and negative texture lists.
    object.physics_polygons[0x0007] = Polygon{3, 0x04, 2, 0x0011, 0x0022, {0x0003, 0x0105, 0x0003}, {}, {0, 1, 0}};

    InternalNode physics_root;
    // The node type is derived from the stored tag.
    physics_root.node_type = InternalNode::node_type_of(bpin_tag);
    physics_root.plane = Plane{{0.0F, 0.0F, 1.0F}, -2.0F};
    physics_root.pos_child = std::make_unique<BspNode>(BspLeaf{1, 1, Sphere{{0.0F, 0.0F, 1.0F}, 2.0F}, {0x0007}});
    physics_root.neg_child = std::make_unique<BspNode>(BspLeaf{2, 0, Sphere{{0.0F, 0.0F, 0.0F}, 0.5F}, {}});
    physics_root.sphere = Sphere{{0.0F, 0.0F, 0.0F}, 5.0F};
    object.physics_bsp = BspNode(std::move(physics_root));

    object.sort_center = Vector3{0.5F, -0.5F, 1.0F};
    object.polygons[0x0001] = Polygon{3, 0x00, 1, 0x0005, 0x0006, {0x0105, 0x0003, 0x0105}, {2, 1, 0}, {}};
    object.polygons[0x0009] = Polygon{0, 0x00, 2, 0, 0, {}, {}, {}};

    InternalNode childless;
    childless.node_type = InternalNode::node_type_of(bpnn_tag);
    childless.plane = Plane{{0.0F, 1.0F, 0.0F}, 0.0F};
    childless.sphere = Sphere{{1.0F, 1.0F, 1.0F}, 1.0F};
    childless.poly_ids = {0x0009};
    BspPortal portal;
    portal.plane = Plane{{1.0F, 0.0F, 0.0F}, -3.0F};
    // A drawing leaf carries no sphere, so the decoded value is nullopt.
    portal.pos_child = std::make_unique<BspNode>(BspLeaf{4, 0, std::nullopt, {}});
    portal.neg_child = std::make_unique<BspNode>(std::move(childless));
    portal.sphere = Sphere{{2.0F, 2.0F, 2.0F}, 3.0F};
    portal.poly_ids = {0x0001, 0x0009};
    portal.portals = {PortalPoly{0x0002, 0x0001}};
    object.drawing_bsp = BspNode(std::move(portal));
    object.degrade_id = 0x11000055;
    return object;
}

}  // namespace

TEST(Polygon, SizeFollowsFlagsAndSideMode) {
    struct Case {
        std::uint8_t n;
        std::uint8_t flags;
        std::uint32_t side_mode;
        std::uint64_t size;
        bool pos_uvs;
        bool neg_uvs;
    };
    // Size is 10 + 2n for the ids plus n for each texture list present. Flag 0x04 drops the
    // positive list, 0x08 drops the negative one, and only side mode 2 carries a negative list.
    // Example: 3 vertices with flags 0 and side 2 give 10 + 6 + 3 + 3 = 22. Flags 0xF3 show that
    // other bits change nothing.
    const std::vector<Case> cases = {
        {3, 0x00, 2, 22, true, true},   {3, 0x04, 2, 19, false, true}, {3, 0x08, 2, 19, true, false},
        {3, 0x0C, 2, 16, false, false}, {3, 0x00, 1, 19, true, false}, {3, 0xF3, 2, 22, true, true},
        {0, 0x00, 2, 10, false, false}, {0, 0x0C, 0, 10, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.n) << " " << int(c.flags) << " " << c.side_mode);
        ByteWriter w;
        w.write_u8(c.n);
        w.write_u8(c.flags);
        w.write_u32(c.side_mode);
        w.write_u16(0x0102);
        w.write_u16(0x0304);
        // Writes 3n + 4 filler bytes, more than any case reads. The first vertex id comes from
        // bytes 0x10 and 0x11 read little-endian: 0x1110.
        for (std::uint8_t i = 0; i < 3 * c.n + 4; ++i) w.write_u8(static_cast<std::uint8_t>(0x10 + i));
        ByteReader reader(w.bytes());
        const Polygon polygon = Polygon::unpack(reader).value();
        EXPECT_EQ(reader.position(), c.size);
        EXPECT_EQ(polygon.pos_surface, 0x0102);
        EXPECT_EQ(polygon.neg_surface, 0x0304);
        ASSERT_EQ(polygon.vertex_ids.size(), c.n);
        if (c.n > 0) {
            EXPECT_EQ(polygon.vertex_ids[0], 0x1110);
        }
        EXPECT_EQ(polygon.pos_uv_indices.size(), c.pos_uvs ? c.n : 0U);
        EXPECT_EQ(polygon.neg_uv_indices.size(), c.neg_uvs ? c.n : 0U);
        ByteWriter again;
        polygon.pack(again);
        // pack must write exactly the bytes unpack consumed.
        EXPECT_EQ(again.position(), c.size);
    }
}

TEST(Polygon, StoredCountIsTheLengthOfTheVertexList) {
    // num_vertices disagrees with vertex_ids; the texture lists follow the
    // vertex ids, which is what goes on the wire.
    struct Case {
        std::string name;
        Polygon polygon;
        std::uint64_t size;
    };
    const std::vector<Case> cases = {
        {"count 0, three ids", Polygon{0, 0x00, 2, 1, 2, {4, 5, 6}, {0, 1, 2}, {2, 1, 0}}, 10 + 6 + 3 + 3},
        {"count 5, two ids", Polygon{5, 0x08, 2, 1, 2, {4, 5}, {1, 0}, {}}, 10 + 4 + 2},
        {"count 3, no ids", Polygon{3, 0x00, 2, 1, 2, {}, {}, {}}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter w;
        c.polygon.pack(w);
        EXPECT_EQ(w.position(), c.size);
        EXPECT_EQ(w.bytes()[0], c.polygon.vertex_ids.size());
        ByteReader reader(w.bytes());
        const Polygon decoded = Polygon::unpack(reader).value();
        EXPECT_EQ(reader.remaining(), 0U);
        EXPECT_EQ(decoded.num_vertices, c.polygon.vertex_ids.size());
        EXPECT_EQ(decoded.vertex_ids, c.polygon.vertex_ids);
        EXPECT_EQ(decoded.pos_uv_indices, c.polygon.pos_uv_indices);
        EXPECT_EQ(decoded.neg_uv_indices, c.polygon.neg_uv_indices);
    }
}

TEST(PolygonDeathTest, ListsThatCannotBeReadBackAreRefused) {
    struct Case {
        std::string name;
        Polygon polygon;
        std::string message;
    };
    // 256 ids do not fit the one-byte count. Each texture list must have one index per vertex
    // exactly when the flags and side mode call for it.
    const std::vector<Case> cases = {
        {"256 vertex ids", Polygon{0, 0x0C, 0, 0, 0, std::vector<std::uint16_t>(256), {}, {}},
         "too many entries in vertex_ids"},
        {"short positive list", Polygon{3, 0x00, 1, 0, 0, {1, 2, 3}, {0, 1}, {}}, "pos_uv_indices must hold"},
        {"positive list the flags leave out", Polygon{3, 0x04, 1, 0, 0, {1, 2, 3}, {0, 1, 2}, {}},
         "pos_uv_indices must hold"},
        {"positive list with no vertices", Polygon{0, 0x00, 1, 0, 0, {}, {0}, {}}, "pos_uv_indices must hold"},
        {"negative list on one side", Polygon{3, 0x00, 1, 0, 0, {1, 2, 3}, {0, 1, 2}, {0, 1, 2}},
         "neg_uv_indices must hold"},
        {"negative list missing", Polygon{3, 0x04, 2, 0, 0, {1, 2, 3}, {}, {}}, "neg_uv_indices must hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter w;
        EXPECT_DEATH(c.polygon.pack(w), "Polygon: " + c.message);
    }
}

TEST(CVertexArray, OnlyVertexTypeOneCarriesVertices) {
    // Both arrays are followed by a vertex with id 7 and no texture pairs, 26
    // bytes after its id. Type 1 reads it; type 2, even with a count of 5,
    // consumes nothing after the count word.
    struct Case {
        std::uint32_t vertex_type;
        std::uint32_t count;
        std::uint64_t size;
        std::size_t vertices;
    };
    // Type 1 reads the count, then one id and a 26-byte vertex: 8 + 2 + 26. Type 2 stops after the
    // count word even though it says 5.
    for (const Case c : {Case{1, 1, 8 + 2 + 26, 1}, Case{2, 5, 8, 0}}) {
        SCOPED_TRACE(c.vertex_type);
        ByteWriter w;
        w.write_u32(c.vertex_type);
        w.write_u32(c.count);
        w.write_u16(7);
        vertex_bytes(w, 1.0F);
        ByteReader reader(w.bytes());
        const CVertexArray array = CVertexArray::unpack(reader).value();
        EXPECT_EQ(reader.position(), c.size);
        EXPECT_EQ(array.vertex_type, c.vertex_type);
        ASSERT_EQ(array.vertices.size(), c.vertices);
        if (c.vertices > 0) {
            EXPECT_TRUE(array.vertices.at(7).uvs.empty());
            EXPECT_EQ(array.vertices.at(7).origin, (Vector3{1.0F, 2.0F, 3.0F}));
        }
    }
}

TEST(CVertexArray, RepeatedIdKeepsTheLaterVertex) {
    ByteWriter w;
    w.write_u32(1);
    w.write_u32(3);
    w.write_u16(4);
    vertex_bytes(w, 1.0F);
    w.write_u16(5);
    vertex_bytes(w, 2.0F, 2);
    // Id 4 is read again, so the third vertex replaces the first and three records yield two map
    // entries.
    w.write_u16(4);
    vertex_bytes(w, 3.0F, 1);
    ByteReader reader(w.bytes());
    const CVertexArray array = CVertexArray::unpack(reader).value();
    EXPECT_EQ(reader.remaining(), 0U);
    ASSERT_EQ(array.vertices.size(), 2U);
    EXPECT_EQ(array.vertices.at(4).origin.x, 3.0F);
    EXPECT_EQ(array.vertices.at(4).uvs, (std::vector<Vec2Duv>{{0.0F, 0.5F}}));
    EXPECT_EQ(array.vertices.at(5).uvs.size(), 2U);
}

TEST(SWVertex, StoredCountIsTheLengthOfTheTexturePairList) {
    for (const std::uint16_t num_uvs : {0, 1, 7}) {
        SCOPED_TRACE(num_uvs);
        // The stored num_uvs is ignored on pack. The written count is the length of uvs, 2, so
        // every case takes 26 + 16 bytes and decodes with num_uvs 2.
        const SWVertex vertex{num_uvs, {1.0F, 2.0F, 3.0F}, {0.0F, 0.0F, 1.0F}, {{0.25F, 0.5F}, {0.75F, 1.0F}}};
        ByteWriter w;
        vertex.pack(w);
        EXPECT_EQ(w.position(), 26U + 2 * 8);
        ByteReader reader(w.bytes());
        const SWVertex decoded = SWVertex::unpack(reader).value();
        EXPECT_EQ(reader.remaining(), 0U);
        EXPECT_EQ(decoded.num_uvs, 2U);
        EXPECT_EQ(decoded.uvs, vertex.uvs);
    }
}

TEST(SWVertexDeathTest, MoreTexturePairsThanTheCountCanSayAreRefused) {
    SWVertex vertex;
    // 0x10000 pairs are one more than the u16 count can express.
    vertex.uvs.resize(0x10000);
    ByteWriter w;
    EXPECT_DEATH(vertex.pack(w), "SWVertex: too many entries in uvs");
}

TEST(CVertexArrayDeathTest, VerticesUnderAnotherVertexTypeAreRefused) {
    CVertexArray array;
    array.vertex_type = 2;
    ByteWriter empty;
    // A vertex type other than 1 with no vertices packs just the type and a zero count.
    array.pack(empty);
    EXPECT_EQ(empty.bytes(), (Bytes{2, 0, 0, 0, 0, 0, 0, 0}));

    array.vertices[0] = SWVertex{};
    ByteWriter w;
    EXPECT_DEATH(array.pack(w), "CVertexArray: only vertex_type 1 carries vertices");
}

TEST(SWVertex, FailuresNameTheirFields) {
    ByteWriter w;
    vertex_bytes(w, 1.0F, 2);  // 26 + 16 bytes
    struct Case {
        std::size_t keep;
        std::string frames;
    };
    // Each length cuts inside one field. 7 bytes reaches one byte into origin.y, which starts at
    // 6. 22 stops exactly where normal.z begins. 28 falls inside the first pair's u, and 40 inside
    // the second pair's v, which starts at 38. Frames are listed innermost first.
    const std::vector<Case> cases = {
        {1, "While parsing field 'num_uvs' in SWVertex|"},
        {2 + 5, "While parsing field 'y' in Vector3|While parsing field 'origin' in SWVertex|"},
        {2 + 12 + 8, "While parsing field 'z' in Vector3|While parsing field 'normal' in SWVertex|"},
        {26 + 2, "While parsing field 'u' in Vec2Duv|While parsing field 'uvs' in SWVertex|"},
        {26 + 8 + 6, "While parsing field 'v' in Vec2Duv|While parsing field 'uvs' in SWVertex|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep);
        const Bytes cut(w.bytes().begin(), w.bytes().begin() + static_cast<std::ptrdiff_t>(c.keep));
        ByteReader reader(cut);
        const auto error = SWVertex::unpack(reader).error();
        EXPECT_TRUE(error.is_end_of_data());
        EXPECT_EQ(frame_messages(error), c.frames);
        // A failed unpack leaves the reader at the position where the vertex started.
        EXPECT_EQ(reader.position(), 0U);
    }
}

TEST(GfxObj, FlagsGateTheOptionalParts) {
    // flags 0: id, flags, surfaces, vertex array and sort centre only.
    ByteWriter plain;
    head_bytes(plain, 0);
    quillmere_dat::utils::pack(plain, Vector3{4.0F, 5.0F, 6.0F});
    // Records the record's end before the extra word, to show the reader stops there.
    const std::uint64_t plain_size = plain.position();
    plain.write_u32(0xAAAAAAAA);  // ignored
    ByteReader plain_reader(plain.bytes());
    const GfxObj object = GfxObj::unpack(plain_reader).value();
    EXPECT_EQ(plain_reader.position(), plain_size);
    EXPECT_EQ(object.id, 0x01000042U);
    EXPECT_EQ(object.surfaces, (std::vector<std::uint32_t>{0x08000001, 0x08000002}));
    EXPECT_EQ(object.sort_center, (Vector3{4.0F, 5.0F, 6.0F}));
    EXPECT_TRUE(object.physics_polygons.empty());
    EXPECT_TRUE(object.polygons.empty());
    // With flags 0, none of the optional parts is present.
    EXPECT_FALSE(object.physics_bsp || object.drawing_bsp || object.degrade_id);

    // flags 0x8 alone: the degrade id follows the sort centre directly.
    ByteWriter degrade;
    head_bytes(degrade, 0x8);
    quillmere_dat::utils::pack(degrade, Vector3{});
    degrade.write_u32(0x11000077);
    ByteReader degrade_reader(degrade.bytes());
    EXPECT_EQ(GfxObj::unpack(degrade_reader).value().degrade_id, 0x11000077U);
    EXPECT_EQ(degrade_reader.remaining(), 0U);

    // flags 0x1 with no physics polygons: the tree still follows.
    ByteWriter physics;
    head_bytes(physics, 0x1);
    // A zero physics-polygon count, followed by a physics leaf: index 3, solid 0, a zero sphere
    // and no polygon ids.
    physics.write_u8(0);
    physics.write_u32(quillmere_dat::physics::bsp_leaf_tag);
    physics.write_u32(3);
    physics.write_u32(0);
    quillmere_dat::utils::pack(physics, Sphere{});
    physics.write_u32(0);
    quillmere_dat::utils::pack(physics, Vector3{1.0F, 1.0F, 1.0F});
    ByteReader physics_reader(physics.bytes());
    const GfxObj with_tree = GfxObj::unpack(physics_reader).value();
    EXPECT_EQ(physics_reader.remaining(), 0U);
    ASSERT_TRUE(with_tree.physics_bsp.has_value());
    EXPECT_EQ(std::get<BspLeaf>(with_tree.physics_bsp->value).leaf_index, 3U);
    EXPECT_EQ(with_tree.sort_center, (Vector3{1.0F, 1.0F, 1.0F}));
    EXPECT_FALSE(with_tree.drawing_bsp.has_value());
}

TEST(GfxObjDeathTest, PartsTheFlagsLeaveOutAreRefused) {
    struct Case {
        std::string name;
        std::uint32_t flags;
        void (*fill)(GfxObj&);
        std::string message;
    };
    // Each case fills one part whose flag is missing from flags, and pack must abort naming that
    // part.
    const std::vector<Case> cases = {
        {"physics polygons", GfxObj::has_drawing | GfxObj::has_degrade,
         [](GfxObj& o) { o.physics_polygons[1] = Polygon{}; }, "physics polygons or tree without"},
        {"physics tree", 0, [](GfxObj& o) { o.physics_bsp.emplace(); }, "physics polygons or tree without"},
        {"drawing polygons", GfxObj::has_physics, [](GfxObj& o) { o.polygons[1] = Polygon{}; },
         "drawing polygons or tree without"},
        {"drawing tree", GfxObj::has_physics | GfxObj::has_degrade,
         [](GfxObj& o) { o.drawing_bsp.emplace(); }, "drawing polygons or tree without"},
        {"degrade id", GfxObj::has_physics | GfxObj::has_drawing, [](GfxObj& o) { o.degrade_id = 0x11000001; },
         "degrade id without"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GfxObj object;
        object.flags = c.flags;
        c.fill(object);
        ByteWriter w;
        EXPECT_DEATH(object.pack(w), "GfxObj: " + c.message);
    }
}

TEST(GfxObj, VertexTypeOtherThanOneReadsOnFromTheCount) {
    ByteWriter w;
    w.write_u32(1);
    w.write_u32(0);
    w.write_u8(0);  // no surfaces
    // Vertex type 2 with a count of 5 carries no vertex bytes, so the sort centre follows at once.
    w.write_u32(2);
    w.write_u32(5);
    quillmere_dat::utils::pack(w, Vector3{7.0F, 8.0F, 9.0F});
    ByteReader reader(w.bytes());
    const GfxObj object = GfxObj::unpack(reader).value();
    EXPECT_TRUE(object.vertex_array.vertices.empty());
    EXPECT_EQ(object.sort_center, (Vector3{7.0F, 8.0F, 9.0F}));
}

TEST(GfxObj, PolygonMapsKeepTheLaterEntryAndAreIndependent) {
    ByteWriter w;
    head_bytes(w, 0x3);
    w.write_u8(2);  // physics polygons: id 9 twice
    // Two physics polygons both have id 9: ten bytes each, with zero vertices and side modes 1 and
    // 3. The later one, side mode 3, is kept.
    for (const std::uint8_t sides : {1, 3}) {
        w.write_u16(9);
        w.write_u8(0);
        w.write_u8(0);
        w.write_u32(sides);
        w.write_zeros(4);
    }
    w.write_u32(quillmere_dat::physics::bsp_leaf_tag);
    w.write_u32(0);
    // These are the physics leaf's solid word, sphere and zero polygon-id count after its index.
    w.write_zeros(4 + 16 + 4);
    quillmere_dat::utils::pack(w, Vector3{});
    w.write_u8(1);  // drawing polygons: id 9 again
    w.write_u16(9);
    empty_polygon_bytes(w);
    // The drawing tree is a bare leaf: its tag and index 0.
    w.write_u32(quillmere_dat::physics::bsp_leaf_tag);
    w.write_u32(0);
    ByteReader reader(w.bytes());
    const GfxObj object = GfxObj::unpack(reader).value();
    EXPECT_EQ(reader.remaining(), 0U);
    ASSERT_EQ(object.physics_polygons.size(), 1U);
    EXPECT_EQ(object.physics_polygons.at(9).side_mode, 3U);
    ASSERT_EQ(object.polygons.size(), 1U);
    // The drawing map keeps its own id 9, separate from the physics entry.
    EXPECT_EQ(object.polygons.at(9).side_mode, 0U);
}

TEST(GfxObj, PolygonCountIsCompressed) {
    GfxObj object;
    object.flags = 0x2;
    for (std::uint16_t id = 0; id < 200; ++id) object.polygons[id] = Polygon{};
    object.drawing_bsp = BspNode(BspLeaf{});
    // id, flags, empty smart vec (1 byte), vertex array (8), sort centre (12).
    constexpr std::size_t count_at = 4 + 4 + 1 + 8 + 12;

    ByteWriter w;
    object.pack(w);
    // 200 does not fit one byte, so the count is written as 0x80 joined to its high byte, followed
    // by the low byte: 0x80, 0xC8.
    EXPECT_EQ(w.bytes()[count_at], 0x80);
    EXPECT_EQ(w.bytes()[count_at + 1], 0xC8);
    EXPECT_EQ(w.bytes()[count_at + 2], 0x00);  // low byte of the first id, 0
    ByteReader reader(w.bytes());
    EXPECT_EQ(GfxObj::unpack(reader).value(), object);
    EXPECT_EQ(reader.remaining(), 0U);

    // Only ids 195 to 199 remain, five polygons.
    object.polygons.erase(object.polygons.begin(), object.polygons.find(195));
    ByteWriter five;
    object.pack(five);
    // A count of 5 fits in one byte.
    EXPECT_EQ(five.bytes()[count_at], 0x05);
    EXPECT_EQ(five.bytes()[count_at + 1], 195);  // the first id follows at once
}

TEST(GfxObj, FailuresPassUpUnchanged) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::string frames;
    };
    ByteWriter vertex;
    head_bytes(vertex, 0);
    Bytes cut_vertex = vertex.bytes();
    // Sets the vertex count to 1, four bytes from the end.
    cut_vertex[cut_vertex.size() - 4] = 1;  // one vertex
    cut_vertex.insert(cut_vertex.end(), {0x07, 0x00, 0x00});  // its id and half a num_uvs

    ByteWriter tree;
    head_bytes(tree, 0x2);
    quillmere_dat::utils::pack(tree, Vector3{});
    tree.write_u8(0);
    // The BPIN's negative child and sphere are missing. A failure inside the tree carries no field
    // frames.
    tree.write_u32(0x4250494E);  // BPIN with a positive leaf and nothing more
    quillmere_dat::utils::pack(tree, Plane{});
    tree.write_u32(quillmere_dat::physics::bsp_leaf_tag);
    tree.write_u32(0);

    ByteWriter huge;
    head_bytes(huge, 0x1);
    // The compressed count claims 0x3FFFFFFF physics polygons, but only two more bytes follow.
    huge.write_compressed_u32(0x3FFFFFFF);
    huge.write_u16(1);
    const std::vector<Case> cases = {
        {"cut vertex", cut_vertex, "While parsing field 'num_uvs' in SWVertex|"},
        {"cut tree", tree.bytes(), ""},
        {"huge polygon count", huge.bytes(), ""},
        {"cut sort centre", vertex.bytes(), "While parsing field 'x' in Vector3|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader reader(c.bytes);
        const auto error = GfxObj::unpack(reader).error();
        EXPECT_TRUE(error.is_end_of_data());
        EXPECT_EQ(frame_messages(error), c.frames);
    }

    // Huge vertex and texture pair counts end in end of data as well.
    ByteWriter uvs;
    uvs.write_u32(1);
    // The vertex count is 0xFFFFFFFF, and the first vertex claims 0xFFFF pairs with only 24 bytes
    // after that count.
    uvs.write_u32(0xFFFFFFFF);
    uvs.write_u16(0);
    uvs.write_u16(0xFFFF);
    uvs.write_zeros(24);
    ByteReader uv_reader(uvs.bytes());
    EXPECT_TRUE(CVertexArray::unpack(uv_reader).error().is_end_of_data());
}

TEST(GfxObj, RichObjectRoundTrips) {
    GfxObj object;
    object.id = 0x010012AB;
    object.flags = 0x1 | 0x2 | 0x8 | 0x40;  // an untested bit is kept too
    object.surfaces = {0x08000010, 0x08000011, 0x08000012};
    object.vertex_array.vertex_type = 1;
    object.vertex_array.vertices[0] = SWVertex{1, {0.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 1.0F}, {{0.0F, 1.0F}}};
    // Negative zero here and the subnormal 1e-40F below must come back unchanged.
    object.vertex_array.vertices[1] = SWVertex{0, {1.0F, -0.0F, 2.5F}, {0.0F, 1.0F, 0.0F}, {}};
    object.vertex_array.vertices[300] =
        SWVertex{2, {-1.0F, 3.0F, 1e-40F}, {1.0F, 0.0F, 0.0F}, {{0.5F, 0.5F}, {0.25F, 0.75F}}};
    object.physics_polygons[4] = Polygon{3, 0x04, 1, 2, 0, {0, 1, 300}, {}, {}};
    object.physics_polygons[2] = Polygon{0, 0x0C, 2, 0, 0, {}, {}, {}};
    object.polygons[4] = Polygon{3, 0x00, 2, 5, 6, {300, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    object.polygons[7] = Polygon{3, 0x08, 2, 5, 6, {0, 1, 300}, {2, 1, 0}, {}};

    InternalNode physics_root;
    physics_root.node_type = InternalNode::node_type_of(0x4250494E);
    physics_root.plane = Plane{{0.0F, 0.0F, 1.0F}, -1.0F};
    physics_root.pos_child = std::make_unique<BspNode>(BspLeaf{0, 1, Sphere{{0.0F, 0.0F, 1.0F}, 2.0F}, {4}});
    physics_root.neg_child = std::make_unique<BspNode>(BspLeaf{1, 0, Sphere{}, {2, 4}});
    physics_root.sphere = Sphere{{0.0F, 0.0F, 0.0F}, 5.0F};
    object.physics_bsp = BspNode(std::move(physics_root));

    object.sort_center = Vector3{0.5F, 0.5F, 0.5F};

    InternalNode childless;
    childless.node_type = InternalNode::node_type_of(0x4270496E);  // BpIn
    childless.plane = Plane{{1.0F, 0.0F, 0.0F}, 0.0F};
    childless.sphere = Sphere{};
    childless.poly_ids = {7};
    BspPortal portal;
    portal.plane = Plane{{0.0F, 1.0F, 0.0F}, 3.0F};
    portal.pos_child = std::make_unique<BspNode>(BspLeaf{2, 0, std::nullopt, {}});
    portal.neg_child = std::make_unique<BspNode>(std::move(childless));
    portal.sphere = Sphere{{1.0F, 1.0F, 1.0F}, 1.0F};
    portal.poly_ids = {4, 7};
    // Two portal entries name the same polygon id, 7.
    portal.portals = {PortalPoly{0, 4}, PortalPoly{1, 7}, PortalPoly{2, 7}};
    object.drawing_bsp = BspNode(std::move(portal));
    object.degrade_id = 0x11000ABC;
    expect_round_trip(object);
}

TEST(GfxObj, HandLaidObjectDecodesFieldByFieldAndPacksBackTheSameBytes) {
    // The hand-laid bytes must decode to the hand-built fields and pack back to the same bytes.
    expect_hand_laid(hand_laid_object(), hand_laid_object_fields());
}
