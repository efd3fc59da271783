/*
 * Unpacks a DatHeader from a ByteReader and packs it into a ByteWriter, both by delegating to the
 * generic field helpers.
 */
#include <quillmere/dat/dat_header.hpp>

#include "utils/wire_fields.hpp"

namespace quillmere_dat {

utils::ReadResult<DatHeader> DatHeader::unpack(utils::ByteReader& reader) {
    return utils::read_fields<DatHeader>(reader, "DatHeader");
}

void DatHeader::pack(utils::ByteWriter& writer) const { utils::write_fields(writer, *this); }

}  // namespace quillmere_dat
