/*
 * Tests ByteReader on fixed byte vectors. Multi-byte numbers read little-endian, floats keep their
 * exact bit patterns, and the position advances by each read's width. Reads at or past the end
 * fail, and a zero-length read still succeeds.
 */
#include <quillmere/dat/utils/byte_reader.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

using namespace quillmere_dat::utils;
using Bytes = std::vector<std::uint8_t>;

TEST(ByteReader, NumbersAreLittleEndianAndBitExact) {
    const Bytes bytes = {0x01, 0x02, 0xFE, 0xFF, 0x00, 0x00, 0xC0, 0x7F, 0x00, 0x00, 0x00, 0x80};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.read_u16(), 0x0201);
    EXPECT_EQ(reader.read_i16(), -2);
    const float nan = reader.read_f32().value();
    // Comparing bit patterns rather than floats checks the NaN's exact bits, since a NaN never
    // compares equal to itself.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(nan), 0x7FC00000U);
    const float negative_zero = reader.read_f32().value();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(negative_zero), 0x80000000U);
    // Two 16-bit and two 32-bit reads used all 12 bytes, so even a one-byte read now fails.
    EXPECT_EQ(reader.position(), 12U);
    EXPECT_EQ(reader.read_u8().error().display(), "failed to fill whole buffer");
}

TEST(ByteReader, PositionPastTheEndFailsEveryRead) {
    const Bytes bytes = {1, 2, 3, 4};
    ByteReader reader(bytes);
    reader.set_position(100);
    EXPECT_EQ(reader.remaining(), 0U);
    EXPECT_FALSE(reader.read_u8().has_value());
    // The fixed-size array read fails with a different message from the scalar reads.
    EXPECT_EQ((reader.read_array<16>().error().display()), "not enough bytes in reader");
    // Nothing is there to read, and nothing is asked for.
    ASSERT_TRUE(reader.read_bytes(0).has_value());
    EXPECT_TRUE(reader.read_bytes(0)->empty());
}
