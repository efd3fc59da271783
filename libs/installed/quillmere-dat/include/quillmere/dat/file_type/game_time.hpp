#pragma once

#include <quillmere/dat/describe/fields.hpp>
#include <quillmere/dat/describe/same_value.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// The region's calendar. Decoded so the reader stays in step with the region
// file, and kept as read; nothing in this system interprets it.
namespace quillmere_dat::file_type::game_time {

struct TimeOfDay {
    std::uint32_t word = 0;
    bool flag = false;  // stored as a u32: any nonzero value is true
    std::string name;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("word", &TimeOfDay::word), field("flag", &TimeOfDay::flag),
                          field("name", &TimeOfDay::name));
    }

    friend bool operator==(const TimeOfDay& a, const TimeOfDay& b) { return describe::same_fields(a, b); }
};

struct Season {
    std::uint32_t word = 0;
    std::string name;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("word", &Season::word), field("name", &Season::name));
    }

    // word, name, align 4.
    static utils::ReadResult<Season> unpack(utils::ByteReader& reader);
    void pack(utils::ByteWriter& writer) const;

    friend bool operator==(const Season& a, const Season& b) { return describe::same_fields(a, b); }
};

struct GameTime {
    double time_value = 0.0;
    std::uint32_t word_a = 0;
    std::uint32_t word_b = 0;
    std::uint32_t word_c = 0;
    std::string name;
    std::vector<TimeOfDay> times_of_day;
    std::vector<std::string> name_list;
    std::vector<Season> seasons;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("time_value", &GameTime::time_value), field("word_a", &GameTime::word_a),
                          field("word_b", &GameTime::word_b), field("word_c", &GameTime::word_c),
                          field("name", &GameTime::name), field("times_of_day", &GameTime::times_of_day),
                          field("name_list", &GameTime::name_list), field("seasons", &GameTime::seasons));
    }

    static utils::ReadResult<GameTime> unpack(utils::ByteReader& reader);
    void pack(utils::ByteWriter& writer) const;

    friend bool operator==(const GameTime& a, const GameTime& b) { return describe::same_fields(a, b); }
};

}  // namespace quillmere_dat::file_type::game_time
