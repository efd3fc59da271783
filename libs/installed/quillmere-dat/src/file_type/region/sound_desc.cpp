/*
 * Reads and writes the sound part of a region. It is a counted list of ambient descriptors, each a
 * u32 word followed by a counted list of five-word entries kept as raw words. pack mirrors unpack
 * field for field and takes every count from the size of the vector it precedes.
 */
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_type/region.hpp>

#include "../../utils/primitives.hpp"
#include "words.hpp"

namespace quillmere_dat::file_type::region {

namespace {

using namespace detail;

// Smallest wire sizes, used only to bound what a declared count may reserve.
constexpr std::uint64_t ambient_entry_size = 5 * 4;
// A descriptor word plus the u32 count of an empty entry list: 8 bytes.
constexpr std::uint64_t min_stb_desc_size = 4 + 4;

utils::ReadResult<AmbientEntry> read_ambient_entry(utils::ByteReader& reader) {
    return AmbientEntry{QM_TRY(read_words<5>(reader))};
}

utils::ReadResult<AmbientSTBDesc> read_stb_desc(utils::ByteReader& reader) {
    AmbientSTBDesc desc;
    desc.stb_word = QM_TRY(reader.read_u32());
    desc.entries = QM_TRY(utils::read_counted_list<AmbientEntry>(reader, ambient_entry_size, read_ambient_entry));
    return desc;
}

}  // namespace

utils::ReadResult<SoundDesc> SoundDesc::unpack(utils::ByteReader& reader) {
    return SoundDesc{QM_TRY(utils::read_counted_list<AmbientSTBDesc>(reader, min_stb_desc_size, read_stb_desc))};
}

// Counts are taken from the vectors themselves, so each count written always matches the number of
// entries that follow it.
void SoundDesc::pack(utils::ByteWriter& writer) const {
    write_count(writer, stb_descs, "SoundDesc", "stb_descs");
    for (const AmbientSTBDesc& desc : stb_descs) {
        writer.write_u32(desc.stb_word);
        write_count(writer, desc.entries, "AmbientSTBDesc", "entries");
        for (const AmbientEntry& entry : desc.entries) write_words(writer, entry.values);
    }
}

}  // namespace quillmere_dat::file_type::region
