/*
 * Unpacks a DatFileEntry from a ByteReader and packs it into a ByteWriter, both by delegating to
 * the generic field helpers in wire_fields.
 */
#include <quillmere/dat/dat_file_entry.hpp>

#include "utils/wire_fields.hpp"

namespace quillmere_dat {

utils::ReadResult<DatFileEntry> DatFileEntry::unpack(utils::ByteReader& reader) {
    return utils::read_fields<DatFileEntry>(reader, "DatFileEntry");
}

void DatFileEntry::pack(utils::ByteWriter& writer) const { utils::write_fields(writer, *this); }

}  // namespace quillmere_dat
