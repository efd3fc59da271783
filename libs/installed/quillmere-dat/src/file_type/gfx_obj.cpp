/*
 * Reads and writes a graphics object record. The id, flags, surfaces and vertex array are always
 * present. After them come an optional physics block (polygons and BSP tree), the sort center, an
 * optional drawing block (polygons and tree) and an optional degrade id. The flags word alone
 * decides which optional blocks are on the wire. So unpack tests each bit in turn, and pack checks
 * that the populated fields agree with the flags before it writes anything. Polygons sit in a map
 * keyed by their 16-bit id, so they are written in ascending id order whatever order they were
 * read in.
 */
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include "../utils/primitives.hpp"
#include "../utils/write_contract.hpp"

namespace quillmere_dat::file_type::gfx_obj {

using graphics::Polygon;
using physics::BspNode;
using physics::BspTreeKind;
using utils::ByteReader;
using utils::ByteWriter;
using utils::ReadResult;

namespace {

using PolygonMap = std::map<std::uint16_t, Polygon>;

// Reads a compressed count, then that many (u16 id, polygon) pairs. A repeated id keeps the later
// polygon, so the map can end up smaller than the count. The first failed read returns its error
// and no list.
ReadResult<PolygonMap> read_polygons(ByteReader& reader) {
    const std::uint32_t count = QM_TRY(utils::read_compressed_u32(reader));
    PolygonMap polygons;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t id = QM_TRY(reader.read_u16());
        polygons.insert_or_assign(id, QM_TRY(Polygon::unpack(reader)));
    }
    return polygons;
}

// Emits the same count-then-pairs layout that read_polygons takes, iterating the map in ascending
// id order.
void write_polygons(ByteWriter& writer, const PolygonMap& polygons) {
    // At most 0x10000 entries under 16-bit ids: always a valid compressed count.
    writer.write_compressed_u32(static_cast<std::uint32_t>(polygons.size()));
    for (const auto& [id, polygon] : polygons) {
        writer.write_u16(id);
        polygon.pack(writer);
    }
}

// A flagged block always carries a tree on the wire. When none is held, a default-constructed node
// is packed in its place so the block keeps its shape.
void write_tree(ByteWriter& writer, const std::optional<BspNode>& tree, BspTreeKind kind) {
    if (tree) {
        tree->pack(writer, kind);
    } else {
        BspNode().pack(writer, kind);
    }
}

}  // namespace

ReadResult<GfxObj> GfxObj::unpack(ByteReader& reader) {
    GfxObj object;
    object.id = QM_TRY(reader.read_u32());
    object.flags = QM_TRY(reader.read_u32());
    object.surfaces = QM_TRY(utils::read_smart_vec(reader));
    object.vertex_array = QM_TRY(graphics::CVertexArray::unpack(reader));
    // Order matters: the physics block comes before sort_center and the drawing block after it.
    // Reading them in any other order would misplace every later field.
    if ((object.flags & has_physics) != 0) {
        object.physics_polygons = QM_TRY(read_polygons(reader));
        object.physics_bsp = QM_TRY(BspNode::read(reader, BspTreeKind::physics));
    }
    object.sort_center = QM_TRY(utils::read_vector3(reader));
    if ((object.flags & has_drawing) != 0) {
        object.polygons = QM_TRY(read_polygons(reader));
        object.drawing_bsp = QM_TRY(BspNode::read(reader, BspTreeKind::drawing));
    }
    if ((object.flags & has_degrade) != 0) object.degrade_id = QM_TRY(reader.read_u32());
    return object;
}

void GfxObj::pack(ByteWriter& writer) const {
    const auto selected = [this](std::uint32_t bit) { return (flags & bit) != 0; };
    // All three flag checks run before the first byte is written, so a mismatch is caught ahead of
    // any output.
    if (!selected(has_physics) && (!physics_polygons.empty() || physics_bsp.has_value())) {
        utils::detail::refuse_to_write("GfxObj", "physics polygons or tree without the has_physics flag");
    }
    if (!selected(has_drawing) && (!polygons.empty() || drawing_bsp.has_value())) {
        utils::detail::refuse_to_write("GfxObj", "drawing polygons or tree without the has_drawing flag");
    }
    if (!selected(has_degrade) && degrade_id.has_value()) {
        utils::detail::refuse_to_write("GfxObj", "degrade id without the has_degrade flag");
    }

    writer.write_u32(id);
    writer.write_u32(flags);
    writer.write_smart_vec(surfaces);
    vertex_array.pack(writer);
    if (selected(has_physics)) {
        write_polygons(writer, physics_polygons);
        write_tree(writer, physics_bsp, BspTreeKind::physics);
    }
    utils::pack(writer, sort_center);
    if (selected(has_drawing)) {
        write_polygons(writer, polygons);
        write_tree(writer, drawing_bsp, BspTreeKind::drawing);
    }
    // With has_degrade set but no id held, 0 is written so the flagged word is still present.
    if (selected(has_degrade)) writer.write_u32(degrade_id.value_or(0));
}

}  // namespace quillmere_dat::file_type::gfx_obj
