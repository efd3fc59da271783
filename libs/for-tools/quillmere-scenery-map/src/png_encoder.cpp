#include "png_encoder.hpp"

#include <zlib.h>

#include <array>
#include <climits>
#include <vector>

namespace quillmere_scenery_map {

namespace {

void append_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFFU));
}

// A chunk: its length, its type, its data and the CRC of type and data.
void append_chunk(std::string& out, const char (&type)[5], std::span<const std::uint8_t> data) {
    append_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t crc_from = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data.data()), data.size());
    const auto* covered = reinterpret_cast<const Bytef*>(out.data() + crc_from);
    append_u32(out, static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), covered,
                                                         static_cast<uInt>(out.size() - crc_from))));
}

}  // namespace

std::expected<std::string, std::string> png_bytes(std::uint32_t width, std::uint32_t height, PngColour colour,
                                                   std::span<const std::uint8_t> pixels) {
    const std::size_t channels = colour == PngColour::rgba ? 4 : 3;
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) {
        return std::unexpected("an image of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels cannot be written");
    }
    const std::size_t row_bytes = std::size_t{width} * channels;
    if (pixels.size() != row_bytes * height) return std::unexpected(std::string("the pixels do not fill the image"));

    // Each row behind its filter byte (0: none).
    std::vector<std::uint8_t> filtered;
    filtered.reserve((row_bytes + 1) * height);
    for (std::size_t row = 0; row < height; ++row) {
        filtered.push_back(0);
        const auto line = pixels.subspan(row * row_bytes, row_bytes);
        filtered.insert(filtered.end(), line.begin(), line.end());
    }
    uLongf packed_size = ::compressBound(static_cast<uLong>(filtered.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (const int status = ::compress2(packed.data(), &packed_size, filtered.data(),
                                       static_cast<uLong>(filtered.size()), Z_BEST_COMPRESSION);
        status != Z_OK) {
        return std::unexpected(std::string("zlib: ") + ::zError(status));
    }
    packed.resize(packed_size);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::array<std::uint8_t, 13> header{};
    for (int i = 0; i < 4; ++i) {
        header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        header[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per channel
    header[9] = static_cast<std::uint8_t>(colour);
    // Compression, filter method and interlacing: 0 each.
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", packed);
    append_chunk(png, "IEND", {});
    return png;
}

}  // namespace quillmere_scenery_map
