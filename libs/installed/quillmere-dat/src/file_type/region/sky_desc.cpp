/*
 * Reads and writes the sky part of a region. It holds two doubles, an alignment step, then a
 * counted list of day groups. Each day group has a word, an aligned name, a counted list of
 * nine-word sky items and a counted list of times of day. Each time of day carries eleven words,
 * an alignment step and its own counted list of six-word items. The readers and pack_day_group
 * take the same alignment after every fixed word block, so both sides stay at the same offset
 * through the nested lists.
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
constexpr std::uint64_t sky_item_size = 9 * 4;
constexpr std::uint64_t sky_time_item_size = 6 * 4;
// Eleven words plus the u32 count of an empty item list: 48 bytes.
constexpr std::uint64_t min_sky_time_size = 11 * 4 + 4;
// The group word, 2 bytes as the smallest aligned text, and the two list counts: 14 bytes.
constexpr std::uint64_t min_day_group_size = 4 + 2 + 4 + 4;

// Every item is followed by an alignment step. Items are whole words, so it
// skips nothing in well-formed data, but the reader must take it all the same
// to stay where the writer of the file was.
utils::ReadResult<SkyItem> read_sky_item(utils::ByteReader& reader) {
    SkyItem item{QM_TRY(read_words<9>(reader))};
    QM_TRY_VOID(utils::align_to_4(reader));
    return item;
}

utils::ReadResult<SkyTimeItem> read_sky_time_item(utils::ByteReader& reader) {
    SkyTimeItem item{QM_TRY(read_words<6>(reader))};
    QM_TRY_VOID(utils::align_to_4(reader));
    return item;
}

utils::ReadResult<SkyTimeOfDay> read_sky_time(utils::ByteReader& reader) {
    SkyTimeOfDay time;
    time.values = QM_TRY(read_words<11>(reader));
    QM_TRY_VOID(utils::align_to_4(reader));
    // Each time of day owns its item list; the count comes straight after the aligned eleven
    // words.
    time.time_items = QM_TRY(utils::read_counted_list<SkyTimeItem>(reader, sky_time_item_size, read_sky_time_item));
    return time;
}

utils::ReadResult<DayGroup> read_day_group(utils::ByteReader& reader) {
    DayGroup group;
    group.group_word = QM_TRY(reader.read_u32());
    group.name = QM_TRY(file_type::detail::read_aligned_text(reader));
    group.sky_items = QM_TRY(utils::read_counted_list<SkyItem>(reader, sky_item_size, read_sky_item));
    group.sky_times = QM_TRY(utils::read_counted_list<SkyTimeOfDay>(reader, min_sky_time_size, read_sky_time));
    return group;
}

// Writes a day group in the exact order read_day_group reads it. Every fixed word block is
// followed by writer.align_to_4, matching the utils::align_to_4 calls the readers make.
void pack_day_group(utils::ByteWriter& writer, const DayGroup& group) {
    writer.write_u32(group.group_word);
    file_type::detail::write_aligned_text(writer, group.name);
    write_count(writer, group.sky_items, "DayGroup", "sky_items");
    for (const SkyItem& item : group.sky_items) {
        write_words(writer, item.values);
        writer.align_to_4();
    }
    write_count(writer, group.sky_times, "DayGroup", "sky_times");
    for (const SkyTimeOfDay& time : group.sky_times) {
        write_words(writer, time.values);
        writer.align_to_4();
        write_count(writer, time.time_items, "SkyTimeOfDay", "time_items");
        for (const SkyTimeItem& item : time.time_items) {
            write_words(writer, item.values);
            writer.align_to_4();
        }
    }
}

}  // namespace

utils::ReadResult<SkyDesc> SkyDesc::unpack(utils::ByteReader& reader) {
    SkyDesc sky;
    sky.value_a = QM_TRY(reader.read_f64());
    sky.value_b = QM_TRY(reader.read_f64());
    // Mirrored by writer.align_to_4 in pack. If either side dropped it, the day-group count would
    // be taken from a different offset than the one written.
    QM_TRY_VOID(utils::align_to_4(reader));
    sky.day_groups = QM_TRY(utils::read_counted_list<DayGroup>(reader, min_day_group_size, read_day_group));
    return sky;
}

void SkyDesc::pack(utils::ByteWriter& writer) const {
    writer.write_f64(value_a);
    writer.write_f64(value_b);
    writer.align_to_4();
    write_count(writer, day_groups, "SkyDesc", "day_groups");
    for (const DayGroup& group : day_groups) pack_day_group(writer, group);
}

}  // namespace quillmere_dat::file_type::region
