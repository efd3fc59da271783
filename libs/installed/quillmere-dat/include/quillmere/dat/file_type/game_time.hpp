#pragma once

#include <quillmere/dat/describe/record.hpp>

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

    QM_DAT_RECORD_EQUALITY(TimeOfDay);
};

struct Season {
    std::uint32_t word = 0;
    std::string name;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("word", &Season::word), field("name", &Season::name));
    }

    // word, name, align 4.
    QM_DAT_RECORD(Season);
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

    QM_DAT_RECORD(GameTime);
};

}  // namespace quillmere_dat::file_type::game_time
