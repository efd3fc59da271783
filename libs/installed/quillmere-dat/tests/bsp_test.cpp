/*
 * Tests how BSP trees are decoded and encoded in the three tree kinds, checking exactly how many
 * bytes each node shape takes or produces. The helpers below write wire pieces field by field with
 * ByteWriter, and BspNode::read decodes them. Small object builders make trees to compare, pack
 * and round-trip. An internal node's tag decides which children follow its head, and the tree kind
 * decides which trailing fields leaves, internal nodes and portals carry. Other tests cover
 * end-of-data failures and their field frames, the depth limit and the offset it reports, very
 * deep in-memory trees, and the aborts pack raises on trees the reader could not give back.
 */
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

using namespace quillmere_dat::physics;
using quillmere_common::math::Plane;
using quillmere_common::math::Sphere;
using quillmere_dat::utils::ByteReader;
using quillmere_dat::utils::ByteWriter;
using record_test::Bytes;
using record_test::frame_messages;

namespace {

// Tags as the reader sees them (the file holds their bytes reversed).
constexpr std::uint32_t BPIN = 0x4250494E;
// The child cases below show the rule these names follow. An uppercase P in second place announces
// a positive child, and an uppercase N in fourth place announces a negative one. The third letter
// changes nothing.
constexpr std::uint32_t BPnN = 0x42506E4E;
constexpr std::uint32_t BPIn = 0x4250496E;
constexpr std::uint32_t BPnn = 0x42506E6E;
constexpr std::uint32_t BpIN = 0x4270494E;
constexpr std::uint32_t BpnN = 0x42706E4E;
constexpr std::uint32_t BpIn = 0x4270496E;
constexpr std::uint32_t Bpnn = 0x42706E6E;

// Every hand-made node uses these values, so decoded planes and spheres can be compared with them.
// Each packs to 16 bytes, which is why a split head (4-byte tag plus plane) counts as 20 in the
// size sums below.
const Plane sample_plane{{0.0F, 0.0F, 1.0F}, -2.5F};
const Sphere sample_sphere{{1.0F, 2.0F, 3.0F}, 4.0F};

// Hand-made wire pieces, written field by field as the format lays them out.
void leaf_bytes(ByteWriter& w, BspTreeKind kind, std::uint32_t index, const std::vector<std::uint16_t>& ids = {}) {
    w.write_u32(bsp_leaf_tag);
    w.write_u32(index);
    // Drawing and structural leaves stop after tag and index, 8 bytes. A physics leaf goes on to
    // 32 + 2 × ids bytes, for example 36 with two ids.
    if (kind != BspTreeKind::physics) return;
    w.write_u32(1);  // solid
    quillmere_dat::utils::pack(w, sample_sphere);
    w.write_u32(static_cast<std::uint32_t>(ids.size()));
    for (const auto id : ids) w.write_u16(id);
}

void split_head(ByteWriter& w, std::uint32_t tag) {
    w.write_u32(tag);
    quillmere_dat::utils::pack(w, sample_plane);
}

// A split's or a portal's head, then leaves 1 and 2 as its two children.
void head_over_two_leaves(ByteWriter& w, std::uint32_t tag, BspTreeKind kind) {
    // The first leaf written is the positive child and the second the negative one, which is why
    // the tests expect leaf_index 1 and 2 on those sides.
    split_head(w, tag);
    leaf_bytes(w, kind, 1);
    leaf_bytes(w, kind, 2);
}

void internal_trailer(ByteWriter& w, BspTreeKind kind, const std::vector<std::uint16_t>& ids) {
    // Structural trees end an internal node at its last child. Physics adds a 16-byte sphere, and
    // drawing adds the sphere, a u32 count and the u16 ids.
    if (kind == BspTreeKind::structural) return;
    quillmere_dat::utils::pack(w, sample_sphere);
    if (kind == BspTreeKind::physics) return;
    w.write_u32(static_cast<std::uint32_t>(ids.size()));
    for (const auto id : ids) w.write_u16(id);
}

// Solid 0, no sphere and no ids are exactly what a non-physics leaf carries, so this leaf
// round-trips in drawing and structural trees.
BspNode leaf(std::uint32_t index) { return BspLeaf{index, 0, std::nullopt, {}}; }

std::unique_ptr<BspNode> child(BspNode node) { return std::make_unique<BspNode>(std::move(node)); }

// An internal node tagged `tag` with the children given, all else empty.
BspNode split(std::uint32_t tag, std::unique_ptr<BspNode> pos = nullptr, std::unique_ptr<BspNode> neg = nullptr) {
    InternalNode node;
    // The plane stays default and the sphere empty. Only the tag and the children matter to the
    // checks that use this builder.
    node.node_type = InternalNode::node_type_of(tag);
    node.pos_child = std::move(pos);
    node.neg_child = std::move(neg);
    return BspNode(std::move(node));
}

// std::get throws if the child is not a leaf, so a child of the wrong shape fails the test instead
// of reading a wrong field.
const BspLeaf& as_leaf(const std::unique_ptr<BspNode>& node) { return std::get<BspLeaf>(node->value); }

}  // namespace

TEST(BspLeaf, FieldsDependOnTheTreeKind) {
    // Drawing: tag and leaf_index only, 8 bytes; the tag is stored reversed.
    const Bytes drawing = {0x46, 0x41, 0x45, 0x4C, 0x07, 0x00, 0x00, 0x00, 0xEE};
    ByteReader reader(drawing);
    // The ninth byte is left unread. This shows that a drawing leaf takes exactly 8 bytes.
    const BspNode node = BspNode::read(reader, BspTreeKind::drawing).value();
    EXPECT_EQ(reader.position(), 8U);
    EXPECT_EQ(node, BspNode(BspLeaf{7, 0, std::nullopt, {}}));

    // Physics with two polygon ids: tag, index, solid, sphere, count, ids = 36 bytes.
    ByteWriter w;
    leaf_bytes(w, BspTreeKind::physics, 9, {5, 6});
    // A trailing word after the leaf lets the position check prove the reader stops at 36 = 8 +
    // solid 4 + sphere 16 + count 4 + 2 × 2 ids.
    w.write_u32(0xDEADBEEF);  // not part of the tree
    ByteReader physics(w.bytes());
    const BspNode physics_leaf = BspNode::read(physics, BspTreeKind::physics).value();
    EXPECT_EQ(physics.position(), 36U);
    EXPECT_EQ(physics_leaf, BspNode(BspLeaf{9, 1, sample_sphere, {5, 6}}));

    // A structural leaf has the same 8-byte layout, so the same bytes decode to the same node.
    ByteReader structural(drawing);
    EXPECT_EQ(BspNode::read(structural, BspTreeKind::structural).value(), node);
    EXPECT_EQ(structural.position(), 8U);
}

TEST(BspInternal, BpinOverTwoLeavesByKind) {
    struct Case {
        BspTreeKind kind;
        std::uint64_t size;
    };
    // head 20 + two leaves + trailer (physics: sphere; drawing: sphere, count, 2 ids).
    const std::vector<Case> cases = {
        {BspTreeKind::physics, 20 + 32 + 32 + 16},
        {BspTreeKind::drawing, 20 + 8 + 8 + 16 + 4 + 4},
        {BspTreeKind::structural, 20 + 8 + 8},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        head_over_two_leaves(w, BPIN, c.kind);
        internal_trailer(w, c.kind, {10, 11});
        ASSERT_EQ(w.position(), c.size);
        // The extra word checks that the reader stops exactly at c.size and does not take it as
        // another field.
        w.write_u32(0xFFFFFFFF);
        ByteReader reader(w.bytes());
        const BspNode node = BspNode::read(reader, c.kind).value();
        EXPECT_EQ(reader.position(), c.size);
        const auto& internal = std::get<InternalNode>(node.value);
        // node_type holds the tag's four characters in the order the reader sees them.
        EXPECT_EQ(std::string(internal.node_type.begin(), internal.node_type.end()), "BPIN");
        EXPECT_EQ(internal.plane, sample_plane);
        EXPECT_EQ(as_leaf(internal.pos_child).leaf_index, 1U);
        EXPECT_EQ(as_leaf(internal.neg_child).leaf_index, 2U);
        EXPECT_EQ(internal.sphere.has_value(), c.kind != BspTreeKind::structural);
        EXPECT_EQ(internal.poly_ids,
                  (c.kind == BspTreeKind::drawing ? std::vector<std::uint16_t>{10, 11}
                                                  : std::vector<std::uint16_t>{}));
    }
}

TEST(BspInternal, TagDecidesWhichChildrenAreRead) {
    struct Case {
        std::uint32_t tag;
        bool positive;
        bool negative;
    };
    const std::vector<Case> cases = {
        {BPIN, true, true},      {BPnN, true, true},       {BPIn, true, false},
        {BPnn, true, false},     {BpIN, false, true},      {BpnN, false, true},
        {BpIn, false, false},    {Bpnn, false, false},     {0x58585858, false, false},
        {0x4C454158, false, false},  // "LEAX": starts like a leaf, still internal
        {0x504F5258, false, false},  // "PORX"
        {0x4250494F, false, false},  // "BPIO": fourth character not N or n
        {0x00000000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ByteWriter w;
        split_head(w, c.tag);
        if (c.positive) leaf_bytes(w, BspTreeKind::drawing, 1);
        if (c.negative) leaf_bytes(w, BspTreeKind::drawing, 2);
        // The same one-id trailer follows every tag, including tags with no children, so the
        // trailer is read whatever the children are.
        internal_trailer(w, BspTreeKind::drawing, {3});
        const std::uint64_t size = w.position();
        w.write_u32(bsp_leaf_tag);  // would be misread as a child if one were expected
        ByteReader reader(w.bytes());
        const BspNode node = BspNode::read(reader, BspTreeKind::drawing).value();
        EXPECT_EQ(reader.position(), size);
        const auto& internal = std::get<InternalNode>(node.value);
        // tag() gives back the very word that was read, unknown tags included. This lets pack
        // write the node as it came.
        EXPECT_EQ(internal.tag(), c.tag);
        EXPECT_EQ(internal.pos_child != nullptr, c.positive);
        EXPECT_EQ(internal.neg_child != nullptr, c.negative);
        EXPECT_EQ(internal.poly_ids, std::vector<std::uint16_t>{3});
    }
}

TEST(BspPortal, TrailingFieldsOnlyInDrawingTrees) {
    // Physics: tag, plane and the two subtrees, nothing after them.
    ByteWriter physics;
    head_over_two_leaves(physics, bsp_portal_tag, BspTreeKind::physics);
    // A physics portal is its 20-byte head plus two 32-byte leaves, 84 bytes, with nothing after.
    const std::uint64_t physics_size = physics.position();
    physics.write_u32(0);
    ByteReader physics_reader(physics.bytes());
    const BspNode physics_node = BspNode::read(physics_reader, BspTreeKind::physics).value();
    EXPECT_EQ(physics_reader.position(), physics_size);
    const auto& bare = std::get<BspPortal>(physics_node.value);
    EXPECT_FALSE(bare.sphere.has_value());
    EXPECT_TRUE(bare.portals.empty());

    // Drawing, np = 1 and nq = 2: after the sphere, both counts, then both
    // lists: 4 + 4 + 2 + 2 * 4 = 18 bytes.
    ByteWriter drawing;
    head_over_two_leaves(drawing, bsp_portal_tag, BspTreeKind::drawing);
    quillmere_dat::utils::pack(drawing, sample_sphere);
    const std::uint64_t after_sphere = drawing.position();
    for (const std::uint32_t word : {1U, 2U}) drawing.write_u32(word);
    // The first half-word is the single poly id. The next four form two PortalPoly entries,
    // portal_index then poly_id.
    for (const std::uint16_t half : {0x0101, 0x0A00, 0x0B00, 0x0A01, 0x0B01}) drawing.write_u16(half);
    ASSERT_EQ(drawing.position() - after_sphere, 18U);
    ByteReader reader(drawing.bytes());
    const BspNode node = BspNode::read(reader, BspTreeKind::drawing).value();
    // remaining() being 0 shows both counts and both lists were consumed, with nothing left
    // unread.
    EXPECT_EQ(reader.remaining(), 0U);
    const auto& portal = std::get<BspPortal>(node.value);
    EXPECT_EQ(portal.sphere, sample_sphere);
    EXPECT_EQ(portal.poly_ids, std::vector<std::uint16_t>{0x0101});
    EXPECT_EQ(portal.portals, (std::vector<PortalPoly>{{0x0A00, 0x0B00}, {0x0A01, 0x0B01}}));
    EXPECT_EQ(as_leaf(portal.pos_child).leaf_index, 1U);
    EXPECT_EQ(as_leaf(portal.neg_child).leaf_index, 2U);

    // Read directly after the tag, as the node reader does.
    ByteReader direct(drawing.bytes());
    // BspPortal::read expects the reader just past the tag, which BspNode::read has already taken.
    direct.set_position(4);
    EXPECT_EQ(BspPortal::read(direct, BspTreeKind::drawing).value(), portal);
}

TEST(BspRead, FailuresFailTheWholeTree) {
    // The positive subtree is complete; data ends inside the negative one.
    ByteWriter cut;
    head_over_two_leaves(cut, BPIN, BspTreeKind::physics);
    Bytes bytes = cut.bytes();
    // Dropping 3 bytes cuts into the final count word of the physics negative leaf.
    bytes.resize(bytes.size() - 3);
    ByteReader reader(bytes);
    const auto error = BspNode::read(reader, BspTreeKind::physics).error();
    EXPECT_TRUE(error.is_end_of_data());
    // No frames means the node readers add no context of their own; a leaf's cut field is reported
    // bare.
    EXPECT_TRUE(error.frames().empty());

    // A portal list cut inside its second portal names the PortalPoly field.
    struct Case {
        std::size_t keep;
        std::string frames;
    };
    ByteWriter w;
    head_over_two_leaves(w, bsp_portal_tag, BspTreeKind::drawing);
    quillmere_dat::utils::pack(w, sample_sphere);
    w.write_u32(0);
    w.write_u32(2);
    for (const std::uint16_t half : {1, 2, 3, 4}) w.write_u16(half);
    // np is 0 and nq is 2, so the last 4 bytes are the second PortalPoly. Keeping one byte of it
    // cuts portal_index, and keeping three cuts poly_id.
    const std::size_t second_portal = w.bytes().size() - 4;
    const std::vector<Case> cases = {
        {second_portal + 1, "While parsing field 'portal_index' in PortalPoly|"},
        {second_portal + 3, "While parsing field 'poly_id' in PortalPoly|"},
    };
    for (const auto& c : cases) {
        const Bytes portal(w.bytes().begin(), w.bytes().begin() + static_cast<std::ptrdiff_t>(c.keep));
        ByteReader r(portal);
        const auto e = BspNode::read(r, BspTreeKind::drawing).error();
        EXPECT_TRUE(e.is_end_of_data());
        // Only the PortalPoly frame appears; the portal node around it adds none.
        EXPECT_EQ(frame_messages(e), c.frames);
    }

    // A plane cut short carries the math records' own frames.
    const Bytes short_plane = {0x4E, 0x49, 0x50, 0x42, 0, 0, 0, 0, 0, 0};
    ByteReader plane_reader(short_plane);
    EXPECT_EQ(frame_messages(BspNode::read(plane_reader, BspTreeKind::drawing).error()),
              "While parsing field 'y' in Vector3|While parsing field 'normal' in Plane|");
}

TEST(BspRead, HugeDeclaredCountsEndInEndOfData) {
    ByteWriter leaf_count;
    leaf_count.write_u32(bsp_leaf_tag);
    leaf_count.write_u32(0);
    leaf_count.write_u32(0);
    quillmere_dat::utils::pack(leaf_count, sample_sphere);
    // A count of 0xFFFFFFFF is followed by a single id. The read must end as end of data, like any
    // other short list.
    leaf_count.write_u32(0xFFFFFFFF);
    leaf_count.write_u16(1);
    ByteReader leaf_reader(leaf_count.bytes());
    EXPECT_TRUE(BspNode::read(leaf_reader, BspTreeKind::physics).error().is_end_of_data());

    ByteWriter portal_counts;
    head_over_two_leaves(portal_counts, bsp_portal_tag, BspTreeKind::drawing);
    quillmere_dat::utils::pack(portal_counts, sample_sphere);
    portal_counts.write_u32(0);
    // np is 0, and nq is 0xFFFFFFFF with no bytes after it.
    portal_counts.write_u32(0xFFFFFFFF);
    ByteReader portal_reader(portal_counts.bytes());
    EXPECT_TRUE(BspNode::read(portal_reader, BspTreeKind::drawing).error().is_end_of_data());
}

namespace {

// A chain of BPIn nodes (positive child only), each 20 bytes before its
// child, ending in a drawing leaf; trailers follow innermost first.
Bytes positive_chain(std::size_t levels) {
    ByteWriter w;
    // levels counts the leaf, so levels − 1 heads nest above it.
    for (std::size_t i = 1; i < levels; ++i) split_head(w, BPIn);
    leaf_bytes(w, BspTreeKind::drawing, 0);
    // An internal node's trailer follows its whole subtree, so the trailers come innermost first.
    // The empty id list writes a count of 0, making each trailer 20 bytes.
    for (std::size_t i = 1; i < levels; ++i) internal_trailer(w, BspTreeKind::drawing, {});
    return std::move(w).take();
}

// The same chain as objects, built from the bottom up.
BspNode positive_chain_node(std::size_t levels, std::uint32_t leaf_index) {
    BspNode node = leaf(leaf_index);
    for (std::size_t i = 1; i < levels; ++i) {
        InternalNode internal;
        // These fields mirror what positive_chain writes: sample plane, sample sphere and no ids.
        // Decoding and comparing can then check one against the other.
        internal.node_type = InternalNode::node_type_of(BPIn);
        internal.plane = sample_plane;
        internal.pos_child = child(std::move(node));
        internal.sphere = sample_sphere;
        node = BspNode(std::move(internal));
    }
    return node;
}

}  // namespace

// `count` copies of one node's head, as a tree of nested nodes whose data
// ends before any of them finishes.
Bytes repeated_heads(std::uint32_t tag, std::size_t count) {
    // Each copy is a 20-byte head with no leaf anywhere. The n-th nested node therefore starts at
    // (n − 1) × 20.
    ByteWriter unit;
    split_head(unit, tag);
    Bytes out;
    out.reserve(unit.bytes().size() * count);
    for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), unit.bytes().begin(), unit.bytes().end());
    return out;
}

TEST(BspDepth, TreesDeeperThanTheLimitFailAtTheOffendingTag) {
    // A million levels; the node at level 1025 starts at 1024 * 20 bytes.
    constexpr std::size_t million = 1'000'000;
    // The million heads take 20 MB, but the error comes at 0x5000 = 1024 × 20. This shows the
    // limit stops the descent long before the data runs out.
    const Bytes internal = repeated_heads(BPIn, million);
    ByteReader reader(internal);
    const auto error = BspNode::read(reader, BspTreeKind::drawing).error();
    EXPECT_EQ(error.display(), "BSP tree deeper than 1024 levels at 0x5000");
    EXPECT_TRUE(error.frames().empty());

    // The same through portals, whose children are always read.
    const Bytes portals = repeated_heads(bsp_portal_tag, million);
    ByteReader portal_reader(portals);
    EXPECT_EQ(BspNode::read(portal_reader, BspTreeKind::physics).error().display(),
              "BSP tree deeper than 1024 levels at 0x5000");
    // Read directly from just after the root's tag, the portal still counts as the first level, so
    // the same offset is reported.
    portal_reader.set_position(4);  // just after the root's tag
    EXPECT_EQ(BspPortal::read(portal_reader, BspTreeKind::physics).error().display(),
              "BSP tree deeper than 1024 levels at 0x5000");
}

TEST(BspDepth, TreeAtTheLimitReadsAndRoundTrips) {
    // Here the leaf is the deepest node and within the limit. One level more puts the leaf itself
    // at 1024 × 20 = 0x5000, the offset in the message below.
    const Bytes bytes = positive_chain(max_bsp_depth);
    ByteReader reader(bytes);
    const BspNode node = BspNode::read(reader, BspTreeKind::drawing).value();
    EXPECT_EQ(reader.remaining(), 0U);
    EXPECT_EQ(node, positive_chain_node(max_bsp_depth, 0));
    ByteWriter w;
    node.pack(w, BspTreeKind::drawing);
    // Packing the decoded tree must give back the input bytes exactly.
    EXPECT_EQ(w.bytes(), bytes);

    const Bytes one_more = positive_chain(max_bsp_depth + 1);
    ByteReader deeper(one_more);
    EXPECT_EQ(BspNode::read(deeper, BspTreeKind::drawing).error().display(),
              "BSP tree deeper than 1024 levels at 0x5000");
}

TEST(BspDepth, DeepTreesInMemoryCompareWriteAndDestroyWithoutRecursion) {
    // Far deeper than a per-level recursion could survive on the stack.
    constexpr std::size_t levels = 200'000;
    const BspNode a = positive_chain_node(levels, 1);
    const BspNode b = positive_chain_node(levels, 1);
    // Only the innermost leaf differs, so inequality is found only after walking all 200,000
    // levels.
    const BspNode c = positive_chain_node(levels, 2);  // differs only in the deepest leaf
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(std::get<InternalNode>(a.value), std::get<InternalNode>(b.value));

    ByteWriter w;
    a.pack(w, BspTreeKind::drawing);
    // Each of the levels − 1 internal nodes writes head 20 + sphere 16 + count 4, and the leaf
    // writes 8.
    EXPECT_EQ(w.position(), (levels - 1) * (20 + 16 + 4) + 8);
    ByteReader reader(w.bytes());
    // pack writes a tree the reader then refuses at the depth limit: writing does not check depth.
    EXPECT_EQ(BspNode::read(reader, BspTreeKind::drawing).error().display(),
              "BSP tree deeper than 1024 levels at 0x5000");
}

TEST(BspNode, MixedTreesRoundTripInEveryKind) {
    // Fills exactly the fields a tree of `kind` carries, so decoding the
    // packed tree must give it back whole.
    auto make_tree = [](BspTreeKind kind) {
        const bool physics = kind == BspTreeKind::physics;
        const bool drawing = kind == BspTreeKind::drawing;
        const bool structural = kind == BspTreeKind::structural;
        auto make_leaf = [physics](std::uint32_t index) {
            // Non-physics leaves carry only their index, and physics leaves carry solid, sphere
            // and ids.
            if (!physics) return BspNode(BspLeaf{index, 0, std::nullopt, {}});
            return BspNode(BspLeaf{index, 1, sample_sphere, {7, 8, 9}});
        };
        auto finish = [&](InternalNode& node) {
            // Spheres exist outside structural trees and ids only in drawing trees, matching what
            // internal_trailer writes for each kind.
            if (!structural) node.sphere = Sphere{{9.0F, 8.0F, 7.0F}, 0.5F};
            if (drawing) node.poly_ids = {42, 43};
        };

        InternalNode negative_only;
        negative_only.node_type = InternalNode::node_type_of(BpIN);
        negative_only.plane = {{0.0F, -1.0F, 0.0F}, 1.0F};
        negative_only.neg_child = child(make_leaf(4));
        finish(negative_only);

        InternalNode childless;
        // A tag matching no child pattern gives a node with no children that still carries its
        // plane and trailer.
        childless.node_type = InternalNode::node_type_of(0x58585858);
        childless.plane = sample_plane;
        finish(childless);

        BspPortal portal;
        portal.plane = {{1.0F, 0.0F, 0.0F}, -0.0F};
        portal.pos_child = child(std::move(negative_only));
        portal.neg_child = child(std::move(childless));
        if (drawing) {
            portal.sphere = sample_sphere;
            portal.poly_ids = {1, 2, 3};
            portal.portals = {{5, 6}, {7, 8}};
        }

        InternalNode root;
        // BPnN announces both children: a leaf on the positive side and the portal, with its two
        // internal children, on the negative side.
        root.node_type = InternalNode::node_type_of(BPnN);
        root.plane = sample_plane;
        root.pos_child = child(make_leaf(2));
        root.neg_child = child(std::move(portal));
        finish(root);
        return BspNode(std::move(root));
    };
    for (const BspTreeKind kind : {BspTreeKind::drawing, BspTreeKind::physics, BspTreeKind::structural}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const BspNode tree = make_tree(kind);
        ByteWriter w;
        tree.pack(w, kind);
        ByteReader reader(w.bytes());
        const BspNode decoded = BspNode::read(reader, kind).value();
        // All bytes consumed and full equality show that each field the kind carries survived the
        // round trip.
        EXPECT_EQ(reader.remaining(), 0U);
        EXPECT_EQ(decoded, tree);
    }
    // Node equality looks into the children.
    BspNode changed = make_tree(BspTreeKind::drawing);
    auto& portal = std::get<BspPortal>(std::get<InternalNode>(changed.value).neg_child->value);
    // Changing one plane two levels below the root must make the trees compare unequal.
    std::get<InternalNode>(portal.pos_child->value).plane.d = 2.0F;
    EXPECT_NE(changed, make_tree(BspTreeKind::drawing));
}

TEST(BspNodeDeathTest, TreesTheReaderWouldNotGiveBackAreRefused) {
    struct Case {
        std::string name;
        BspTreeKind kind;
        // The captureless lambdas below convert to this pointer. Each builds a tree that is well
        // formed as an object but cannot be written faithfully for its kind.
        BspNode (*make)();
        std::string message;
    };
    // Each tree breaks one rule: children that disagree with the tag (even deep inside), an
    // internal node wearing a leaf or portal tag, a portal lacking a child, or a list present in a
    // kind whose wire format has no room for it.
    const std::vector<Case> cases = {
        {"BPIN without its negative child", BspTreeKind::drawing, [] { return split(BPIN, child(leaf(1))); },
         "internal node whose children are not the ones its tag announces"},
        {"Bpnn holding a positive child", BspTreeKind::structural, [] { return split(Bpnn, child(leaf(1))); },
         "internal node whose children are not the ones its tag announces"},
        {"a wrong child deep in the tree", BspTreeKind::drawing,
         [] { return split(BPIn, child(split(BpIN /* negative only */, child(leaf(3))))); },
         "internal node whose children are not the ones its tag announces"},
        {"internal node tagged LEAF", BspTreeKind::drawing, [] { return split(bsp_leaf_tag); },
         "internal node tagged as a leaf or a portal"},
        {"internal node tagged PORT", BspTreeKind::drawing,
         [] { return split(bsp_portal_tag, child(leaf(1)), child(leaf(2))); },
         "internal node tagged as a leaf or a portal"},
        {"portal without a negative child", BspTreeKind::drawing,
         [] {
             BspPortal portal;
             portal.pos_child = child(leaf(1));
             return BspNode(std::move(portal));
         },
         "portal without both children"},
        {"leaf polygons in a drawing tree", BspTreeKind::drawing,
         [] { return BspNode(BspLeaf{0, 0, std::nullopt, {4}}); }, "leaf poly_ids outside a physics tree"},
        {"split polygons in a physics tree", BspTreeKind::physics,
         [] {
             InternalNode node;
             node.node_type = InternalNode::node_type_of(0x58585858);
             node.poly_ids = {4};
             return BspNode(std::move(node));
         },
         "internal node poly_ids outside a drawing tree"},
        {"portal list in a structural tree", BspTreeKind::structural,
         [] {
             BspPortal portal;
             portal.pos_child = child(leaf(1));
             portal.neg_child = child(leaf(2));
             portal.portals = {{0, 1}};
             return BspNode(std::move(portal));
         },
         "portal poly_ids or portals outside a drawing tree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BspNode tree = c.make();
        ByteWriter w;
        // The expected output is refuse_to_write's "{who}: {what}" line with "BspNode" as who.
        // EXPECT_DEATH runs pack in a child process and matches that line on standard error.
        EXPECT_DEATH(tree.pack(w, c.kind), "BspNode: " + c.message);
    }
}
