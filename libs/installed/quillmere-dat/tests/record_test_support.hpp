#pragma once

// Helpers for the record tests: bytes laid out by hand as the archive stores
// them (little-endian, without the writer, so a decoder is checked against
// the layout rather than against `pack`), the frames of a read error, and
// the checks every record codec gets: a round trip, a hand-laid record, and
// packs that a debug build refuses.

#include <quillmere/dat/error/read_error.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace record_test {

using Bytes = std::vector<std::uint8_t>;

inline void append_u8(Bytes& bytes, std::uint8_t value) { bytes.push_back(value); }

inline void append_u16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void append_u32(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void append_words(Bytes& bytes, std::initializer_list<std::uint32_t> words) {
    for (const auto word : words) append_u32(bytes, word);
}

inline void append_f32s(Bytes& bytes, std::initializer_list<float> values) {
    for (const float value : values) append_u32(bytes, std::bit_cast<std::uint32_t>(value));
}

inline void append_f64(Bytes& bytes, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    append_u32(bytes, static_cast<std::uint32_t>(bits));
    append_u32(bytes, static_cast<std::uint32_t>(bits >> 32));
}

// A frame: origin x, y, z, then orientation w, x, y, z.
inline void append_frame(Bytes& bytes, std::initializer_list<float> origin, std::initializer_list<float> orientation) {
    append_f32s(bytes, origin);
    append_f32s(bytes, orientation);
}

// The error's frame messages, innermost first, each followed by "|".
inline std::string frame_messages(const quillmere_dat::error::ReadError& error) {
    std::string out;
    for (const auto& frame : error.frames()) out += frame.message() + "|";
    return out;
}

// `record` packed and decoded back is `record`, every packed byte is read,
// and the decoded copy packs to the same bytes.
template <typename Record>
void expect_round_trip(const Record& record) {
    quillmere_dat::utils::ByteWriter w;
    record.pack(w);
    quillmere_dat::utils::ByteReader reader(w.bytes());
    const auto decoded = Record::unpack(reader);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().display();
    EXPECT_EQ(reader.remaining(), 0U);
    EXPECT_EQ(*decoded, record);

    quillmere_dat::utils::ByteWriter again;
    decoded->pack(again);
    EXPECT_EQ(again.bytes(), w.bytes());
}

// `bytes`, laid out by hand, decode to `fields` using every byte, and the
// decoded record packs back to the same bytes.
template <typename Record>
void expect_hand_laid(const Bytes& bytes, const Record& fields) {
    quillmere_dat::utils::ByteReader reader(bytes);
    const auto decoded = Record::unpack(reader);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().display();
    EXPECT_EQ(reader.position(), bytes.size());
    EXPECT_EQ(*decoded, fields);

    quillmere_dat::utils::ByteWriter w;
    decoded->pack(w);
    EXPECT_EQ(w.bytes(), bytes);
}

// A default record with one member set.
template <typename Record, typename Member, typename Value>
Record with_member(Member Record::*member, Value&& value) {
    Record record{};
    record.*member = std::forward<Value>(value);
    return record;
}

// Packing any of `records` is a caller error: a debug build stops with
// `message`.
template <typename Record>
void expect_pack_asserts(std::initializer_list<Record> records, const std::string& message) {
    for (const Record& record : records) {
        quillmere_dat::utils::ByteWriter w;
        EXPECT_DEBUG_DEATH(record.pack(w), message);
    }
}

}  // namespace record_test
