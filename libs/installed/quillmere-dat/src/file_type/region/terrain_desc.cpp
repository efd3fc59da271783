/*
 * Reads and writes the terrain part of a region. It holds a counted list of terrain types (aligned
 * name, a word, a counted word list), two loose words, three counted lists of word pairs, and a
 * counted list of keyed entries. pack emits the same fields in the same order and takes every
 * count from the list it precedes. The three pair lists share one reader and one writer, so they
 * differ only in their position in the record.
 */
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_type/region.hpp>

#include "../../utils/primitives.hpp"
#include "../aligned_text.hpp"
#include "words.hpp"

namespace quillmere_dat::file_type::region {

namespace {

using namespace detail;

// Smallest wire sizes, used only to bound what a declared count may reserve.
// A terrain type with an empty name may need no padding: 2 + 4 + 4 bytes.
constexpr std::uint64_t min_terrain_type_size = 2 + 4 + 4;
constexpr std::uint64_t pair_size = 2 * 4;
// One key word plus ten value words: 44 bytes.
constexpr std::uint64_t keyed_entry_size = 11 * 4;

utils::ReadResult<TerrainType> read_terrain_type(utils::ByteReader& reader) {
    TerrainType type;
    type.name = QM_TRY(file_type::detail::read_aligned_text(reader));
    type.type_word = QM_TRY(reader.read_u32());
    type.scene_types = QM_TRY(read_counted_words(reader));
    return type;
}

utils::ReadResult<PairEntry> read_pair(utils::ByteReader& reader) {
    const std::uint32_t first = QM_TRY(reader.read_u32());
    const std::uint32_t second = QM_TRY(reader.read_u32());
    return PairEntry{first, second};
}

utils::ReadResult<std::vector<PairEntry>> read_pair_list(utils::ByteReader& reader) {
    return utils::read_counted_list<PairEntry>(reader, pair_size, read_pair);
}

utils::ReadResult<KeyedEntry> read_keyed_entry(utils::ByteReader& reader) {
    KeyedEntry entry;
    entry.key = QM_TRY(reader.read_u32());
    entry.values = QM_TRY(read_words<10>(reader));
    return entry;
}

// All three pair lists report under the same record and list name, so a refused count does not say
// which of the three it was.
void write_pair_list(utils::ByteWriter& writer, const std::vector<PairEntry>& pairs) {
    write_count(writer, pairs, "TerrainDesc", "pair list");
    for (const PairEntry& pair : pairs) {
        writer.write_u32(pair.first);
        writer.write_u32(pair.second);
    }
}

}  // namespace

// The first failed read in any list returns its error, so no partly filled TerrainDesc comes back.
utils::ReadResult<TerrainDesc> TerrainDesc::unpack(utils::ByteReader& reader) {
    TerrainDesc desc;
    desc.terrain_types =
        QM_TRY(utils::read_counted_list<TerrainType>(reader, min_terrain_type_size, read_terrain_type));
    desc.extra_a = QM_TRY(reader.read_u32());
    desc.extra_b = QM_TRY(reader.read_u32());
    desc.pair_list_a = QM_TRY(read_pair_list(reader));
    desc.pair_list_b = QM_TRY(read_pair_list(reader));
    desc.pair_list_c = QM_TRY(read_pair_list(reader));
    desc.entry_list = QM_TRY(utils::read_counted_list<KeyedEntry>(reader, keyed_entry_size, read_keyed_entry));
    return desc;
}

void TerrainDesc::pack(utils::ByteWriter& writer) const {
    write_count(writer, terrain_types, "TerrainDesc", "terrain_types");
    for (const TerrainType& type : terrain_types) {
        // Name, word, then scene list: the order read_terrain_type takes them.
        file_type::detail::write_aligned_text(writer, type.name);
        writer.write_u32(type.type_word);
        write_counted_words(writer, type.scene_types, "TerrainType", "scene_types");
    }
    writer.write_u32(extra_a);
    writer.write_u32(extra_b);
    write_pair_list(writer, pair_list_a);
    write_pair_list(writer, pair_list_b);
    write_pair_list(writer, pair_list_c);
    write_count(writer, entry_list, "TerrainDesc", "entry_list");
    for (const KeyedEntry& entry : entry_list) {
        writer.write_u32(entry.key);
        write_words(writer, entry.values);
    }
}

}  // namespace quillmere_dat::file_type::region
