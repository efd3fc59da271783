/*
 * Reads and writes a building record: model id, frame, leaf count and a counted list of
 * PortalInternal entries. Each portal carries a counted list of 16-bit stabs padded to a 4-byte
 * boundary. The writer emits the padding that the reader steps over, so records written here line
 * up with records read.
 */
#include <quillmere/common/try.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>

#include "../utils/field_reader.hpp"
#include "../utils/write_contract.hpp"
#include "list_io.hpp"

namespace quillmere_dat::landblock {

namespace {

// Values are pushed one at a time, so a huge count from the file fails at the end of the data
// instead of reserving memory up front.
utils::ReadResult<std::vector<std::uint16_t>> read_stabs(utils::ByteReader& reader,
                                                         std::uint16_t count) {
    std::vector<std::uint16_t> stabs;
    for (std::uint16_t i = 0; i < count; ++i) stabs.push_back(QM_TRY(reader.read_u16()));
    return stabs;
}

}  // namespace

utils::ReadResult<PortalInternal> PortalInternal::unpack(utils::ByteReader& reader) {
    utils::FieldReader record(reader, "PortalInternal");
    PortalInternal portal;
    portal.flags = QM_TRY(record.u16("flags"));
    portal.other_cell_id = QM_TRY(record.u16("other_cell_id"));
    portal.other_portal_id = QM_TRY(record.u16("other_portal_id"));
    // The count is not kept in the record; pack derives it from stab_list.
    const std::uint16_t num_stabs = QM_TRY(record.u16("num_stabs"));
    portal.stab_list = QM_TRY(
        record.field("stab_list", [num_stabs](utils::ByteReader& r) { return read_stabs(r, num_stabs); }));
    // Keeps the record a whole number of 4-byte words. Stepped over rather
    // than read, so the end of the data may fall inside it.
    if (num_stabs % 2 != 0) reader.set_position(reader.position() + 2);
    return portal;
}

void PortalInternal::pack(utils::ByteWriter& writer) const {
    writer.write_u16(flags);
    writer.write_u16(other_cell_id);
    writer.write_u16(other_portal_id);
    writer.write_u16(utils::detail::stored_count<std::uint16_t>(stab_list.size(), "PortalInternal", "stab_list"));
    for (const std::uint16_t stab : stab_list) writer.write_u16(stab);
    // Example: three stabs take 6 bytes after the 8-byte head, so 2 zero bytes bring the record to
    // 16.
    if (stab_list.size() % 2 != 0) writer.write_zeros(2);
}

utils::ReadResult<BuildInfo> BuildInfo::unpack(utils::ByteReader& reader) {
    utils::FieldReader record(reader, "BuildInfo");
    BuildInfo building;
    building.model_id = QM_TRY(record.u32("model_id"));
    building.frame = QM_TRY(record.field("frame", Frame::unpack));
    // num_leaves is kept as read and written back unchanged; nothing here ties it to the portal
    // list.
    building.num_leaves = QM_TRY(record.u32("num_leaves"));
    // The portal count only drives the list reader; pack writes portals.size() in its place.
    const std::uint32_t num_portals = QM_TRY(record.u32("num_portals"));
    building.portals =
        QM_TRY(record.field("portals", detail::read_records<PortalInternal>(num_portals)));
    return building;
}

void BuildInfo::pack(utils::ByteWriter& writer) const {
    writer.write_u32(model_id);
    frame.pack(writer);
    writer.write_u32(num_leaves);
    writer.write_u32(utils::detail::stored_count<std::uint32_t>(portals.size(), "BuildInfo", "portals"));
    for (const PortalInternal& portal : portals) portal.pack(writer);
}

}  // namespace quillmere_dat::landblock
