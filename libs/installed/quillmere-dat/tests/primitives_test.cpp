/*
 * Tests the low-level readers and writers: the variable-width compressed u32, counted u32 lists,
 * length-prefixed strings with their byte-order-mark and single-byte decoding, and 4-byte
 * alignment. Writer round trips check that ByteWriter output reads back to the same value and
 * consumes every byte.
 */
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "utils/primitives.hpp"

using namespace quillmere_dat::utils;
using Bytes = std::vector<std::uint8_t>;

// The first byte's top bits pick the width. Below 0x80 it is a single byte. A 10 prefix gives two
// bytes, (b0 & 0x3F) << 8 | b1, so 0x80 0x80 is 128 and 0xBF 0xFF is 16383. An 11 prefix gives
// four bytes; the table shows C1 02 03 04 reading as 0x0102 high and 0x0403 low. A small value in
// the two-byte form is still accepted.
TEST(CompressedU32, DecodesEachForm) {
    struct Case {
        Bytes bytes;
        std::uint32_t value;
        std::uint64_t consumed;
    };
    const std::vector<Case> cases = {
        {{0x7F}, 127, 1},
        {{0x80, 0x80}, 128, 2},
        {{0xBF, 0xFF}, 16383, 2},
        {{0xC1, 0x02, 0x03, 0x04}, 0x01020403, 4},
        {{0x80, 0x05}, 5, 2},
    };
    for (const auto& c : cases) {
        ByteReader reader(c.bytes);
        EXPECT_EQ(read_compressed_u32(reader), c.value);
        EXPECT_EQ(reader.position(), c.consumed);
    }
    // A two-byte form missing its second byte reports end of data.
    const Bytes cut = {0x80};
    ByteReader reader(cut);
    EXPECT_TRUE(read_compressed_u32(reader).error().is_end_of_data());
}

TEST(CompressedU32, WriterRoundTripsEveryWidth) {
    // 0x3FFFFFFF is the largest 30-bit value, the most the four-byte form holds once two bits
    // select the width.
    for (const std::uint32_t value : {0U, 127U, 128U, 16383U, 16384U, 0x01020403U, 0x3FFFFFFFU}) {
        ByteWriter writer;
        writer.write_compressed_u32(value);
        ByteReader reader(writer.bytes());
        EXPECT_EQ(read_compressed_u32(reader), value);
        EXPECT_EQ(reader.remaining(), 0U);
    }
}

TEST(SmartVec, ReadsCountedValues) {
    // Count 2 in the one-byte form, then two little-endian u32 values: 9 bytes in all.
    const Bytes two = {0x02, 1, 0, 0, 0, 2, 0, 0, 0};
    ByteReader reader(two);
    EXPECT_EQ(read_smart_vec(reader), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(reader.position(), 9U);

    // Count 3 with only two values present.
    const Bytes short_list = {0x03, 1, 0, 0, 0, 2, 0, 0, 0};
    ByteReader cut(short_list);
    EXPECT_TRUE(read_smart_vec(cut).error().is_end_of_data());

    // A count near 2^30 with no data fails at once, without reserving it.
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0};
    // By the four-byte form, 0xFF FF FF FF decodes to 0x3FFFFFFF, and only one value follows it.
    ByteReader hostile(huge);
    EXPECT_TRUE(read_smart_vec(hostile).error().is_end_of_data());
}

// Without a byte-order mark the bytes are read as Windows-1252: 0x80 is the euro sign, 0x9F is
// U+0178, and the unassigned 0x81 passes through as U+0081. EF BB BF, FF FE and FE FF select
// UTF-8, UTF-16LE and UTF-16BE, and the mark is not part of the text. Invalid sequences become
// U+FFFD.
TEST(PString, DecodesEachEncoding) {
    struct Case {
        Bytes bytes;  // length prefix of 2 bytes included
        std::string text;
    };
    const std::vector<Case> cases = {
        {{0, 0}, ""},
        {{1, 0, 0xE9}, "\u00E9"},
        {{1, 0, 0x80}, "\u20AC"},
        {{1, 0, 0x81}, "\u0081"},
        {{1, 0, 0xEF}, "\u00EF"},  // a single byte is never a byte-order mark
        {{4, 0, 0xEF, 0xBB, 0xBF, 0x41}, "A"},
        {{4, 0, 0xFF, 0xFE, 0x41, 0x00}, "A"},
        {{4, 0, 0xFE, 0xFF, 0x00, 0x41}, "A"},
        {{2, 0, 0xFF, 0xFE}, ""},
        {{3, 0, 0x9D, 0x8D, 0x9F}, "\u009D\u008D\u0178"},
        {{5, 0, 0xEF, 0xBB, 0xBF, 0xC3, 0x28}, "\uFFFD("},      // broken UTF-8 sequence
        {{5, 0, 0xFF, 0xFE, 0x00, 0xD8, 0x41}, "\uFFFD"},        // lone surrogate, odd byte
        {{6, 0, 0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, "\U0001F600"},
    };
    for (const auto& c : cases) {
        ByteReader reader(c.bytes);
        EXPECT_EQ(read_pstring(reader, 2), c.text);
        // Every byte of the declared length is consumed, including the mark and any undecodable
        // bytes.
        EXPECT_EQ(reader.position(), c.bytes.size());
    }
}

// Length prefixes of 1, 2 and 4 bytes are accepted; any other size is rejected without moving the
// reader.
TEST(PString, LengthSizesAndFailures) {
    const Bytes one = {2, 'h', 'i'};
    ByteReader r1(one);
    EXPECT_EQ(read_pstring(r1, 1), "hi");

    const Bytes four = {2, 0, 0, 0, 'h', 'i'};
    ByteReader r4(four);
    EXPECT_EQ(read_pstring(r4, 4), "hi");

    const Bytes any = {0, 0, 0, 0, 0};
    ByteReader r3(any);
    r3.set_position(1);
    // The error gives the reader position in hex.
    EXPECT_EQ(read_pstring(r3, 3).error().display(), "Unsupported PString length size at 0x1");
    EXPECT_EQ(r3.position(), 1U);

    const Bytes cut = {5, 0, 'a'};
    ByteReader short_text(cut);
    // A length of 5 with only one byte behind it reports end of data.
    EXPECT_TRUE(read_pstring(short_text, 2).error().is_end_of_data());
}

TEST(PString, WriterRoundTripsTexts) {
    for (const std::string text : {"", "x", "Shire", "caf\u00E9 \u20AC", "\u00FF\u00FE", "\u00EF\u00BB\u00BFx",
                                   "\u4E16\u754C", "\U0001F600"}) {
        ByteWriter writer;
        writer.write_pstring(text, 2);
        ByteReader reader(writer.bytes());
        EXPECT_EQ(read_pstring(reader, 2), text);
        EXPECT_EQ(reader.remaining(), 0U);
    }
}

// Alignment rounds the position up to a multiple of 4 counted from offset 0, and succeeds even
// past the 3 bytes of data, as with 9 going to 12.
TEST(AlignTo4, CountsFromTheStartOfTheData) {
    const Bytes bytes(3);
    ByteReader reader(bytes);
    for (const auto& [from, to] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
             {0, 0}, {7, 8}, {8, 8}, {9, 12}, {13, 16}}) {
        reader.set_position(from);
        ASSERT_TRUE(align_to_4(reader).has_value());
        EXPECT_EQ(reader.position(), to);
    }
    // Rounding UINT64_MAX - 1 up would pass the largest 64-bit value, so alignment fails with a
    // seek error instead.
    reader.set_position(UINT64_MAX - 1);
    EXPECT_EQ(align_to_4(reader).error().display(),
              "invalid seek to a negative or overflowing position");
}
