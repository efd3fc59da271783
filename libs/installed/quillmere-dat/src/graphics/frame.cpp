/*
 * Reads and writes a Frame by handing the whole record to the generic field helpers, which fix its
 * wire layout.
 */
#include <quillmere/dat/graphics/frame.hpp>

#include "../utils/wire_fields.hpp"

namespace quillmere_dat::graphics {

utils::ReadResult<Frame> Frame::unpack(utils::ByteReader& reader) { return utils::read_fields<Frame>(reader, "Frame"); }

void Frame::pack(utils::ByteWriter& writer) const { utils::write_fields(writer, *this); }

}  // namespace quillmere_dat::graphics
