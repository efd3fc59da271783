/*
 * Reads and writes vertex arrays. On the wire an array is a type word and a count, then, for
 * sw_vertex_type only, that many records of a 16-bit id followed by an SWVertex. Each SWVertex is
 * a uv count, a position, a normal and that many Vec2Duv entries. Vertices are kept keyed by id.
 */
#include <quillmere/common/try.hpp>
#include <quillmere/dat/graphics/vertex_array.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include "../utils/field_reader.hpp"
#include "../utils/primitives.hpp"
#include "../utils/wire_fields.hpp"
#include "../utils/write_contract.hpp"

namespace quillmere_dat::graphics {

using utils::ByteReader;
using utils::ByteWriter;
using utils::ReadResult;

ReadResult<Vec2Duv> Vec2Duv::unpack(ByteReader& reader) { return utils::read_fields<Vec2Duv>(reader, "Vec2Duv"); }
void Vec2Duv::pack(ByteWriter& writer) const { utils::write_fields(writer, *this); }

ReadResult<SWVertex> SWVertex::unpack(ByteReader& reader) {
    utils::FieldReader record(reader, "SWVertex");
    SWVertex vertex;
    vertex.num_uvs = QM_TRY(record.u16("num_uvs"));
    vertex.origin = QM_TRY(record.field("origin", utils::read_vector3));
    vertex.normal = QM_TRY(record.field("normal", utils::read_vector3));
    // The count reaches the list reader by capture, since the field callback takes only the
    // reader.
    vertex.uvs = QM_TRY(record.field("uvs", [count = vertex.num_uvs](ByteReader& r) {
        return utils::read_list<Vec2Duv>(r, count, 8, Vec2Duv::unpack);
    }));
    return vertex;
}

void SWVertex::pack(ByteWriter& writer) const {
    // The stored count comes from uvs.size() rather than num_uvs, so the count written always
    // matches the entries that follow.
    writer.write_u16(utils::detail::stored_count<std::uint16_t>(uvs.size(), "SWVertex", "uvs"));
    utils::pack(writer, origin);
    utils::pack(writer, normal);
    for (const Vec2Duv& uv : uvs) uv.pack(writer);
}

ReadResult<CVertexArray> CVertexArray::unpack(ByteReader& reader) {
    CVertexArray array;
    array.vertex_type = QM_TRY(reader.read_u32());
    const std::uint32_t count = QM_TRY(reader.read_u32());
    // Any other type keeps no vertices and stops after the count, leaving whatever that count
    // describes unread.
    if (array.vertex_type != sw_vertex_type) return array;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t id = QM_TRY(reader.read_u16());
        // A repeated id replaces the earlier vertex, so the array can end up holding fewer entries
        // than count.
        array.vertices.insert_or_assign(id, QM_TRY(SWVertex::unpack(reader)));
    }
    return array;
}

void CVertexArray::pack(ByteWriter& writer) const {
    writer.write_u32(vertex_type);
    // This mirrors the reader, which skips vertices for other types. Refusing when vertices exist
    // keeps them from being silently dropped, and the zero count keeps the layout readable.
    if (vertex_type != sw_vertex_type) {
        if (!vertices.empty()) utils::detail::refuse_to_write("CVertexArray", "only vertex_type 1 carries vertices");
        writer.write_u32(0);
        return;
    }
    writer.write_u32(utils::detail::stored_count<std::uint32_t>(vertices.size(), "CVertexArray", "vertices"));
    for (const auto& [id, vertex] : vertices) {
        writer.write_u16(id);
        vertex.pack(writer);
    }
}

}  // namespace quillmere_dat::graphics
