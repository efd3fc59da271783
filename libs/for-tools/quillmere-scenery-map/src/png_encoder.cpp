/*
 * Builds a whole PNG in memory: the signature, an IHDR chunk, a single IDAT chunk and an empty
 * IEND. Rows come one at a time from a callback and are deflated as they arrive, so the caller
 * never has to hold the whole raster; the second overload adapts a packed pixel buffer to that
 * callback. Each chunk is written between open_chunk and close_chunk, which reserve its length
 * field and patch it once the data is in.
 */
#include "png_encoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace quillmere_scenery_map {

namespace {

void append_u32(std::string& out, std::uint32_t value) {
    // Writes the value big-endian, as PNG stores its numbers.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFFU));
}

// Opens a chunk: its length, to be filled in by close_chunk, and its type.
std::size_t open_chunk(std::string& out, const char (&type)[5]) {
    // Returns where the length field starts; only the four type characters of the literal are
    // written, not its terminator.
    const std::size_t start = out.size();
    append_u32(out, 0);
    out.append(type, 4);
    return start;
}

// Closes the chunk opened at `start`, its data appended since: its length,
// and the CRC of its type and data.
void close_chunk(std::string& out, std::size_t start) {
    // The length excludes the 4-byte length field and the 4-byte type, while the CRC covers the
    // type and the data, length + 4 bytes.
    const std::size_t length = out.size() - start - 8;
    for (std::size_t i = 0; i < 4; ++i) out[start + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFFU);
    const auto* covered = reinterpret_cast<const Bytef*>(out.data() + start + 4);
    append_u32(out, static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), covered, static_cast<uInt>(length + 4))));
}

}  // namespace

std::expected<std::string, std::string> png_bytes(std::uint32_t width, std::uint32_t height, PngColour colour,
                                                   const PngRows& rows) {
    const std::size_t channels = colour == PngColour::rgba ? 4 : 3;
    // PNG sizes must be non-zero and fit in 31 bits, which is INT_MAX.
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) {
        return std::unexpected("an image of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels cannot be written");
    }
    const std::size_t row_bytes = std::size_t{width} * channels;

    std::string png("\x89PNG\r\n\x1a\n", 8);
    const std::size_t header = open_chunk(png, "IHDR");
    append_u32(png, width);
    append_u32(png, height);
    png.push_back(8);  // bits per channel
    // The PngColour value is written as the colour type byte, so its enumerators must carry PNG's
    // colour type codes.
    png.push_back(static_cast<char>(colour));
    png.append(3, '\0');  // compression, filter method and interlacing: 0 each
    close_chunk(png, header);

    // Each row behind its filter byte (0: none), deflated as it comes,
    // straight into the data chunk.
    z_stream stream{};
    if (const int status = ::deflateInit(&stream, Z_BEST_COMPRESSION); status != Z_OK) {
        return std::unexpected(std::string("zlib: ") + ::zError(status));
    }
    const std::size_t data = open_chunk(png, "IDAT");
    std::vector<std::uint8_t> line(row_bytes + 1, 0);
    std::array<std::uint8_t, 1 << 16> buffer{};
    int status = Z_OK;
    // The loop runs height + 1 times; the extra pass feeds no input and only finishes the stream.
    for (std::uint32_t row = 0; row <= height && status == Z_OK; ++row) {
        const bool last = row == height;
        if (!last) {
            line[0] = 0;
            // The line buffer is reused: the filter byte is reset and the callback overwrites the
            // rest each row.
            rows(row, std::span<std::uint8_t>(line).subspan(1));
            stream.next_in = line.data();
            stream.avail_in = static_cast<uInt>(line.size());
        }
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = ::deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            png.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
        if (status == Z_BUF_ERROR && !last) status = Z_OK;  // no progress possible until more input
    }
    ::deflateEnd(&stream);
    // Only a finished stream counts; any other status is returned as zlib's message.
    if (status != Z_STREAM_END) return std::unexpected(std::string("zlib: ") + ::zError(status));
    close_chunk(png, data);
    close_chunk(png, open_chunk(png, "IEND"));
    return png;
}

std::expected<std::string, std::string> png_bytes(std::uint32_t width, std::uint32_t height, PngColour colour,
                                                   std::span<const std::uint8_t> pixels) {
    const std::size_t row_bytes = std::size_t{width} * (colour == PngColour::rgba ? 4 : 3);
    // The buffer must hold exactly width * channels * height bytes; 2 x 3 RGB needs 18.
    if (pixels.size() != row_bytes * height) return std::unexpected(std::string("the pixels do not fill the image"));
    return png_bytes(width, height, colour, [&](std::uint32_t row, std::span<std::uint8_t> line) {
        // Rows are packed top to bottom with no padding between them.
        const auto from = pixels.subspan(row * row_bytes, row_bytes);
        std::copy(from.begin(), from.end(), line.begin());
    });
}

}  // namespace quillmere_scenery_map
