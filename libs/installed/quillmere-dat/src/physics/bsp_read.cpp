/*
 * Reads a BSP tree recursively, one read_node call per level, with depth capped at max_bsp_depth.
 * Each node starts with a 32-bit tag: the leaf tag, the portal tag, or any other value. Any other
 * value is an internal node, whose four tag bytes become node_type and decide which children
 * follow. Every read that can fail goes through a small noinline helper that stores the first
 * error in the shared Walk and returns false. The tree kind picks the trailing fields, matching
 * the writer.
 */
#include <quillmere/common/try.hpp>
#include <quillmere/dat/physics/bsp.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include <optional>
#include <string>

#include "../utils/primitives.hpp"
#include "../utils/wire_fields.hpp"
#include "child_presence.hpp"

namespace quillmere_dat::physics {

namespace {

using quillmere_common::math::Plane;
using utils::ByteReader;
using utils::ReadResult;

using detail::ChildPresence;
using detail::children_of;

// 2 is passed as the wire size of each 16-bit value.
ReadResult<std::vector<std::uint16_t>> read_u16_list(ByteReader& reader, std::uint64_t count) {
    return utils::read_list<std::uint16_t>(reader, count, 2,
                                           [](ByteReader& r) { return r.read_u16(); });
}

// The fields of a node that are not children, read with ordinary results.

ReadResult<BspLeaf> read_leaf(ByteReader& reader, BspTreeKind kind) {
    BspLeaf leaf;
    leaf.leaf_index = QM_TRY(reader.read_u32());
    // Other kinds store only the index for a leaf.
    if (kind != BspTreeKind::physics) return leaf;
    leaf.solid = QM_TRY(reader.read_u32());
    leaf.sphere = QM_TRY(utils::read_sphere(reader));
    const std::uint32_t count = QM_TRY(reader.read_u32());
    leaf.poly_ids = QM_TRY(read_u16_list(reader, count));
    return leaf;
}

ReadResult<void> read_trailer(ByteReader& reader, BspTreeKind kind, InternalNode& node) {
    if (kind == BspTreeKind::structural) return {};
    node.sphere = QM_TRY(utils::read_sphere(reader));
    if (kind == BspTreeKind::physics) return {};
    const std::uint32_t count = QM_TRY(reader.read_u32());
    node.poly_ids = QM_TRY(read_u16_list(reader, count));
    return {};
}

ReadResult<void> read_trailer(ByteReader& reader, BspTreeKind kind, BspPortal& portal) {
    if (kind != BspTreeKind::drawing) return {};
    portal.sphere = QM_TRY(utils::read_sphere(reader));
    // Both counts come before both lists.
    const std::uint32_t poly_count = QM_TRY(reader.read_u32());
    const std::uint32_t portal_count = QM_TRY(reader.read_u32());
    portal.poly_ids = QM_TRY(read_u16_list(reader, poly_count));
    portal.portals = QM_TRY(utils::read_list<PortalPoly>(reader, portal_count, 4, PortalPoly::unpack));
    return {};
}

// The recursion. Its frames are kept small, since the reader recurses once
// per level and instrumented builds give every error value on the stack its
// own padded slot: no error value lives on the recursive path. The first
// failure is stored in the walk and reported upwards as `false`; every
// error-carrying read happens in a separate, non-inlined step.
struct Walk {
    ByteReader& reader;
    BspTreeKind kind;
    std::optional<error::ReadError> failure;
};

// Callers stop at the first false, so only one failure is ever stored.
[[gnu::cold, gnu::noinline]] bool fail(Walk& walk, error::ReadError error) {
    walk.failure = std::move(error);
    return false;
}

[[gnu::noinline]] bool read_tag(Walk& walk, std::size_t depth, std::uint32_t& tag) {
    // The root is at depth 1, so up to max_bsp_depth levels are accepted, and the check happens
    // before the tag is read.
    if (depth > max_bsp_depth) {
        return fail(walk, error::ReadError::check(
                              "BSP tree deeper than " + std::to_string(max_bsp_depth) + " levels",
                              walk.reader.position()));
    }
    auto read = walk.reader.read_u32();
    if (!read.has_value()) return fail(walk, std::move(read).error());
    tag = *read;
    return true;
}

[[gnu::noinline]] bool read_leaf_into(Walk& walk, BspNode& out) {
    auto leaf = read_leaf(walk.reader, walk.kind);
    if (!leaf.has_value()) return fail(walk, std::move(leaf).error());
    out.value = std::move(*leaf);
    return true;
}

[[gnu::noinline]] bool read_plane_into(Walk& walk, Plane& plane) {
    auto read = utils::read_plane(walk.reader);
    if (!read.has_value()) return fail(walk, std::move(read).error());
    plane = *read;
    return true;
}

template <typename Split>
[[gnu::noinline]] bool read_trailer_into(Walk& walk, Split& split) {
    auto read = read_trailer(walk.reader, walk.kind, split);
    if (!read.has_value()) return fail(walk, std::move(read).error());
    return true;
}

bool read_node(Walk& walk, std::size_t depth, BspNode& out);

// Plane, the children `children` names, then the trailing fields. A split is
// an InternalNode or a BspPortal; on failure it holds a partial subtree that
// the caller discards.
template <typename Split>
bool read_split(Walk& walk, std::size_t depth, ChildPresence children, Split& split) {
    // Each child is attached before it is read, so on failure the partial subtree stays owned by
    // the split and is freed with it.
    if (!read_plane_into(walk, split.plane)) return false;
    if (children.positive) {
        split.pos_child.reset(new BspNode());
        if (!read_node(walk, depth + 1, *split.pos_child)) return false;
    }
    if (children.negative) {
        split.neg_child.reset(new BspNode());
        if (!read_node(walk, depth + 1, *split.neg_child)) return false;
    }
    return read_trailer_into(walk, split);
}

bool read_node(Walk& walk, std::size_t depth, BspNode& out) {
    std::uint32_t tag = 0;
    if (!read_tag(walk, depth, tag)) return false;
    if (tag == bsp_leaf_tag) return read_leaf_into(walk, out);
    // The portal tag always means both children follow.
    if (tag == bsp_portal_tag) return read_split(walk, depth, {true, true}, out.value.emplace<BspPortal>());
    auto& internal = out.value.emplace<InternalNode>();
    // Any other tag is kept as node_type, so tag() yields the same value when writing; e.g.
    // 0x01020304 becomes {0x01, 0x02, 0x03, 0x04}.
    internal.node_type = InternalNode::node_type_of(tag);
    return read_split(walk, depth, children_of(tag), internal);
}

}  // namespace

ReadResult<PortalPoly> PortalPoly::unpack(ByteReader& reader) {
    return utils::read_fields<PortalPoly>(reader, "PortalPoly");
}

// Shifts in the four chars first to last, so node_type[0] ends up in the high byte. Each char goes
// through uint8_t, so a negative char cannot set the high bits.
std::uint32_t InternalNode::tag() const noexcept {
    std::uint32_t tag = 0;
    for (const char c : node_type) tag = (tag << 8) | static_cast<std::uint8_t>(c);
    return tag;
}

// Inverse of tag(): the high byte becomes node_type[0].
std::array<char, 4> InternalNode::node_type_of(std::uint32_t tag) noexcept {
    return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
            static_cast<char>(tag)};
}

// Starts at depth 1 with both children announced, as after a portal tag, but no tag is read first.
ReadResult<BspPortal> BspPortal::read(ByteReader& reader, BspTreeKind kind) {
    Walk walk{reader, kind, std::nullopt};
    BspPortal portal;
    if (!read_split(walk, 1, {true, true}, portal)) return std::unexpected(std::move(*walk.failure));
    return portal;
}

// On failure the partly built node is dropped and the stored error is returned.
ReadResult<BspNode> BspNode::read(ByteReader& reader, BspTreeKind kind) {
    Walk walk{reader, kind, std::nullopt};
    BspNode node;
    if (!read_node(walk, 1, node)) return std::unexpected(std::move(*walk.failure));
    return node;
}

}  // namespace quillmere_dat::physics
