/*
 * Reads and writes the game-time record: an f64, three u32 words and a name, followed by three
 * counted lists of times of day, names and seasons. Every text uses the aligned-text helpers, so
 * each one is padded to a multiple of 4 bytes. pack writes the fields in the same order that
 * unpack reads them.
 */
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_type/game_time.hpp>

#include "../utils/primitives.hpp"
#include "../utils/write_contract.hpp"
#include "aligned_text.hpp"

namespace quillmere_dat::file_type::game_time {

namespace {

using detail::read_aligned_text;
using detail::write_aligned_text;

// Smallest wire sizes, used only to bound what a declared count may reserve.
constexpr std::uint64_t min_time_of_day_size = 4 + 4 + 2;
// A text is at least its 2-byte length prefix, even when it is empty.
constexpr std::uint64_t min_text_size = 2;
// A season is a u32 word followed by a text of at least 2 bytes.
constexpr std::uint64_t min_season_size = 4 + 2;

utils::ReadResult<TimeOfDay> read_time_of_day(utils::ByteReader& reader) {
    TimeOfDay time;
    time.word = QM_TRY(reader.read_u32());
    // Any nonzero word reads as true, and pack writes true back as 1, so a stored 7 comes back as
    // 1.
    time.flag = QM_TRY(reader.read_u32()) != 0;
    time.name = QM_TRY(read_aligned_text(reader));
    return time;
}

}  // namespace

utils::ReadResult<Season> Season::unpack(utils::ByteReader& reader) {
    Season season;
    season.word = QM_TRY(reader.read_u32());
    season.name = QM_TRY(read_aligned_text(reader));
    return season;
}

void Season::pack(utils::ByteWriter& writer) const {
    writer.write_u32(word);
    write_aligned_text(writer, name);
}

utils::ReadResult<GameTime> GameTime::unpack(utils::ByteReader& reader) {
    GameTime time;
    time.time_value = QM_TRY(reader.read_f64());
    time.word_a = QM_TRY(reader.read_u32());
    time.word_b = QM_TRY(reader.read_u32());
    time.word_c = QM_TRY(reader.read_u32());
    time.name = QM_TRY(read_aligned_text(reader));

    // The minimum item size is passed alongside the reader function to bound how much a declared
    // count may reserve.
    time.times_of_day =
        QM_TRY(utils::read_counted_list<TimeOfDay>(reader, min_time_of_day_size, read_time_of_day));
    time.name_list = QM_TRY(utils::read_counted_list<std::string>(reader, min_text_size, read_aligned_text));
    time.seasons = QM_TRY(utils::read_counted_list<Season>(reader, min_season_size, Season::unpack));
    return time;
}

void GameTime::pack(utils::ByteWriter& writer) const {
    writer.write_f64(time_value);
    writer.write_u32(word_a);
    writer.write_u32(word_b);
    writer.write_u32(word_c);
    write_aligned_text(writer, name);

    // Each list is written as a u32 count followed by its items, the layout that unpack reads back
    // with read_counted_list.
    writer.write_u32(utils::detail::stored_count<std::uint32_t>(times_of_day.size(), "GameTime", "times_of_day"));
    for (const TimeOfDay& time : times_of_day) {
        writer.write_u32(time.word);
        // The flag is written as 0 or 1, whatever nonzero value was originally read.
        writer.write_u32(time.flag ? 1U : 0U);
        write_aligned_text(writer, time.name);
    }
    writer.write_u32(utils::detail::stored_count<std::uint32_t>(name_list.size(), "GameTime", "name_list"));
    for (const std::string& text : name_list) write_aligned_text(writer, text);
    writer.write_u32(utils::detail::stored_count<std::uint32_t>(seasons.size(), "GameTime", "seasons"));
    for (const Season& season : seasons) season.pack(writer);
}

}  // namespace quillmere_dat::file_type::game_time
