/*
 * Reads and writes a Stab by passing the whole record to the generic field helpers, which fix its
 * wire layout.
 */
#include <quillmere/dat/landblock/landblock_info.hpp>

#include "../utils/wire_fields.hpp"

namespace quillmere_dat::landblock {

utils::ReadResult<Stab> Stab::unpack(utils::ByteReader& reader) { return utils::read_fields<Stab>(reader, "Stab"); }

void Stab::pack(utils::ByteWriter& writer) const { utils::write_fields(writer, *this); }

}  // namespace quillmere_dat::landblock
