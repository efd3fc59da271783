/*
 * Tests png_bytes by taking its output apart with zlib. chunks_of walks the chunk stream after the
 * eight-byte signature and checks each chunk's CRC. The first test checks the IHDR fields,
 * inflates IDAT and strips the per-row filter bytes to compare with the input pixels, for both RGB
 * and RGBA. The second test checks which sizes are refused.
 */
#include "png_encoder.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using quillmere_scenery_map::png_bytes;
using quillmere_scenery_map::PngColour;

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Reads four bytes, most significant first. The uint8_t cast stops a signed char from
    // sign-extending into the high bits.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

struct Chunk {
    std::string type;
    std::string data;
};

// The file's chunks, each one's CRC checked with zlib's.
std::vector<Chunk> chunks_of(const std::string& png) {
    std::vector<Chunk> chunks;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Each chunk is 12 bytes of framing (length, type, CRC) plus its data. The loop stops once
    // fewer than 12 bytes remain, so trailing bytes are not checked.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = big_endian(png, at);
        // covered is the type plus the data, which is what the CRC spans. IEND, with length 0,
        // covers only its 4 type bytes.
        const std::string covered = png.substr(at + 4, 4 + length);
        const auto crc = static_cast<std::uint32_t>(crc32(
            crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(covered.data()), static_cast<uInt>(covered.size())));
        EXPECT_EQ(big_endian(png, at + 8 + length), crc) << covered.substr(0, 4);
        chunks.push_back({covered.substr(0, 4), covered.substr(4)});
        at += 12 + length;
    }
    return chunks;
}

}  // namespace

TEST(PngEncoder, WritesChunksThatReadBackToThePixels) {
    for (const auto& [colour, channels] : {std::pair{PngColour::rgb, 3}, std::pair{PngColour::rgba, 4}}) {
        const std::uint32_t width = 3;
        const std::uint32_t height = 2;
        std::vector<std::uint8_t> pixels(width * height * static_cast<std::uint32_t>(channels));
        // i * 37 + 5 wraps mod 256 (5, 42, 79, ...), so a pixel written to the wrong place shows
        // up as a mismatch.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37 + 5);
        const auto png = png_bytes(width, height, colour, pixels);
        ASSERT_TRUE(png.has_value()) << png.error();

        const auto chunks = chunks_of(*png);
        ASSERT_EQ(chunks.size(), 3U);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(big_endian(chunks[0].data, 0), width);
        EXPECT_EQ(big_endian(chunks[0].data, 4), height);
        // After width and height come bit depth 8, the colour type taken from the enum's value,
        // then compression, filter and interlace, all 0.
        EXPECT_EQ(chunks[0].data.substr(8), std::string({8, static_cast<char>(colour), 0, 0, 0}));
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        EXPECT_TRUE(chunks[2].data.empty());

        // Each row behind filter byte 0, then its pixels as given.
        std::vector<std::uint8_t> rows((width * static_cast<std::uint32_t>(channels) + 1) * height);
        // size starts as the buffer's capacity and uncompress overwrites it with the bytes
        // produced, so the next check catches short output. For width 3 RGB the capacity is (9 +
        // 1) * 2 = 20 bytes.
        uLongf size = static_cast<uLongf>(rows.size());
        ASSERT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(chunks[1].data.data()),
                             static_cast<uLong>(chunks[1].data.size())),
                  Z_OK);
        ASSERT_EQ(size, rows.size());
        std::vector<std::uint8_t> unfiltered;
        for (std::uint32_t row = 0; row < height; ++row) {
            const auto start = rows.begin() + row * (width * static_cast<std::uint32_t>(channels) + 1);
            EXPECT_EQ(*start, 0);
            unfiltered.insert(unfiltered.end(), start + 1, start + 1 + width * static_cast<std::uint32_t>(channels));
        }
        EXPECT_EQ(unfiltered, pixels);
    }
}

TEST(PngEncoder, RefusesImagesItCannotWrite) {
    const std::vector<std::uint8_t> three(3);
    // A zero width is refused even when the empty pixel span matches it.
    EXPECT_FALSE(png_bytes(0, 1, PngColour::rgb, std::span<const std::uint8_t>()).has_value());
    EXPECT_FALSE(png_bytes(2, 1, PngColour::rgb, three).has_value());  // pixels short of the image
    // One RGB pixel needs exactly the three bytes given.
    EXPECT_TRUE(png_bytes(1, 1, PngColour::rgb, three).has_value());
}
