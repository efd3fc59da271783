/*
 * Writes a BSP tree in pre-order. Each node's tag and leading fields come first, then its positive
 * subtree, its negative subtree, and finally the split's trailing fields. The tree kind decides
 * which optional fields go on the wire, matching what the reader takes for that kind. Each node is
 * checked before its head is written, and a node the reader could not give back is refused.
 */
#include <quillmere/dat/physics/bsp.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include "../utils/wire_fields.hpp"
#include "../utils/write_contract.hpp"
#include "child_presence.hpp"

namespace quillmere_dat::physics {

namespace {

using quillmere_common::math::Sphere;
using utils::ByteWriter;

// No count is written here: callers write it themselves, and for portals other fields come between
// the count and the list.
void write_u16_list(ByteWriter& writer, const std::vector<std::uint16_t>& values) {
    for (const std::uint16_t value : values) writer.write_u16(value);
}

// The record name labels the refusal if values.size() does not fit in 32 bits.
void write_counted_u16_list(ByteWriter& writer, const std::vector<std::uint16_t>& values, const char* record) {
    writer.write_u32(utils::detail::stored_count<std::uint32_t>(values.size(), record, "poly_ids"));
    write_u16_list(writer, values);
}

[[noreturn]] void refuse(const char* what) { utils::detail::refuse_to_write("BspNode", what); }

// A node the reader would not give back: children other than the ones its
// tag announces (the reader takes exactly those), or a list that the tree's
// kind leaves off the wire while it holds entries.
void check_node(const BspNode& node, BspTreeKind kind) {
    const bool drawing = kind == BspTreeKind::drawing;
    if (const auto* leaf = std::get_if<BspLeaf>(&node.value)) {
        if (kind != BspTreeKind::physics && !leaf->poly_ids.empty()) refuse("leaf poly_ids outside a physics tree");
    } else if (const auto* internal = std::get_if<InternalNode>(&node.value)) {
        const std::uint32_t tag = internal->tag();
        // Either tag would make the reader build a leaf or a portal instead of an internal node.
        if (tag == bsp_leaf_tag || tag == bsp_portal_tag) refuse("internal node tagged as a leaf or a portal");
        // The tag bytes are all the reader has to know which children follow, so they must match
        // the child pointers exactly.
        const detail::ChildPresence announced = detail::children_of(tag);
        if (announced.positive != (internal->pos_child != nullptr) ||
            announced.negative != (internal->neg_child != nullptr)) {
            refuse("internal node whose children are not the ones its tag announces");
        }
        if (!drawing && !internal->poly_ids.empty()) refuse("internal node poly_ids outside a drawing tree");
    } else {
        const auto& portal = std::get<BspPortal>(node.value);
        // The portal tag always announces both children.
        if (portal.pos_child == nullptr || portal.neg_child == nullptr) refuse("portal without both children");
        if (!drawing && (!portal.poly_ids.empty() || !portal.portals.empty())) {
            refuse("portal poly_ids or portals outside a drawing tree");
        }
    }
}

// Tag and the fields that come before the children: the whole leaf, or the
// plane of a split.
void write_head(ByteWriter& writer, const BspNode& node, BspTreeKind kind) {
    if (const auto* leaf = std::get_if<BspLeaf>(&node.value)) {
        writer.write_u32(bsp_leaf_tag);
        writer.write_u32(leaf->leaf_index);
        // Outside physics trees a leaf is only its tag and index.
        if (kind != BspTreeKind::physics) return;
        writer.write_u32(leaf->solid);
        // An absent sphere is written as a default Sphere; the reader always fills sphere, so it
        // comes back present.
        utils::pack(writer, leaf->sphere.value_or(Sphere{}));
        write_counted_u16_list(writer, leaf->poly_ids, "BspLeaf");
    } else if (const auto* internal = std::get_if<InternalNode>(&node.value)) {
        writer.write_u32(internal->tag());
        utils::pack(writer, internal->plane);
    } else {
        writer.write_u32(bsp_portal_tag);
        utils::pack(writer, std::get<BspPortal>(node.value).plane);
    }
}

// The fields that follow a split's children.
void write_trailer(ByteWriter& writer, const BspNode& node, BspTreeKind kind) {
    if (const auto* internal = std::get_if<InternalNode>(&node.value)) {
        // Structural trees write nothing after an internal node's children, physics trees add only
        // the sphere, and drawing trees add the sphere and poly_ids.
        if (kind == BspTreeKind::structural) return;
        utils::pack(writer, internal->sphere.value_or(Sphere{}));
        if (kind == BspTreeKind::physics) return;
        write_counted_u16_list(writer, internal->poly_ids, "InternalNode");
    } else if (const auto* portal = std::get_if<BspPortal>(&node.value)) {
        // Portals have a trailer only in drawing trees; both counts precede both lists, the order
        // the reader expects.
        if (kind != BspTreeKind::drawing) return;
        utils::pack(writer, portal->sphere.value_or(Sphere{}));
        writer.write_u32(utils::detail::stored_count<std::uint32_t>(portal->poly_ids.size(), "BspPortal", "poly_ids"));
        writer.write_u32(utils::detail::stored_count<std::uint32_t>(portal->portals.size(), "BspPortal", "portals"));
        write_u16_list(writer, portal->poly_ids);
        for (const PortalPoly& poly : portal->portals) poly.pack(writer);
    }
}

}  // namespace

void PortalPoly::pack(ByteWriter& writer) const { utils::write_fields(writer, *this); }

void BspNode::pack(ByteWriter& writer, BspTreeKind kind) const {
    // Pre-order with trailers: an explicit stack instead of recursion, so a
    // tree of any depth can be written.
    struct Step {
        const BspNode* node;
        bool trailer;
    };
    // A split pushes its trailer, then negative, then positive. Pops therefore take the positive
    // subtree first and reach the trailer only after both subtrees are fully written.
    std::vector<Step> pending{{this, false}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (step.trailer) {
            write_trailer(writer, *step.node, kind);
            continue;
        }
        // Checked before any of this node's bytes are written.
        check_node(*step.node, kind);
        write_head(writer, *step.node, kind);
        const BspNode* positive = nullptr;
        const BspNode* negative = nullptr;
        if (const auto* internal = std::get_if<InternalNode>(&step.node->value)) {
            positive = internal->pos_child.get();
            negative = internal->neg_child.get();
        } else if (const auto* portal = std::get_if<BspPortal>(&step.node->value)) {
            positive = portal->pos_child.get();
            negative = portal->neg_child.get();
        } else {
            continue;  // a leaf has no children and no trailer
        }
        pending.push_back({step.node, true});
        // A child can be absent only on an internal node whose tag says so, and check_node has
        // already enforced that.
        if (negative != nullptr) pending.push_back({negative, false});
        if (positive != nullptr) pending.push_back({positive, false});
    }
}

}  // namespace quillmere_dat::physics
