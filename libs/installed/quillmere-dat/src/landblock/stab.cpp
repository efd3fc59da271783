#include <quillmere/common/try.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/dat/utils/field_reader.hpp>

namespace quillmere_dat::landblock {

utils::ReadResult<Stab> Stab::unpack(utils::ByteReader& reader) {
    utils::FieldReader record(reader, "Stab");
    const std::uint32_t id = QM_TRY(record.u32("id"));
    const Frame frame = QM_TRY(record.field("frame", Frame::unpack));
    return Stab{id, frame};
}

void Stab::pack(utils::ByteWriter& writer) const {
    writer.write_u32(id);
    frame.pack(writer);
}

}  // namespace quillmere_dat::landblock
