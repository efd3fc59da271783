#include <quillmere/dat/landblock/cell_landblock.hpp>

#include "../utils/wire_fields.hpp"

namespace quillmere_dat::landblock {

// No counts: both lists are exactly one entry per vertex, terrain words then
// height codes.
utils::ReadResult<CellLandblock> CellLandblock::unpack(utils::ByteReader& reader) {
    return utils::read_fields<CellLandblock>(reader, "CellLandblock");
}

void CellLandblock::pack(utils::ByteWriter& writer) const { utils::write_fields(writer, *this); }

}  // namespace quillmere_dat::landblock
