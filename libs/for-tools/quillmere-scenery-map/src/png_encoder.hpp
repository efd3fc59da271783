#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>

// PNG files written here, with zlib's deflate: the one way the map makes
// PNG, for the terrain image inside the SVG and for a whole picture. The
// same pixels give the same bytes on every system.
namespace quillmere_scenery_map {

enum class PngColour : std::uint8_t { rgb = 2, rgba = 6 };

// Fills `line` with row `row` of the image (counted from the top), 3 (RGB)
// or 4 (RGBA, straight alpha) bytes a pixel.
using PngRows = std::function<void(std::uint32_t row, std::span<std::uint8_t> line)>;

// An 8-bit image of `width` x `height` pixels, asked for row by row and
// compressed as it comes: beside the file, only one row is held. Fails with
// zlib's text, or for an image of no pixels or more than 2^31 - 1 on a side.
std::expected<std::string, std::string> png_bytes(std::uint32_t width, std::uint32_t height, PngColour colour,
                                                   const PngRows& rows);

// The same, from `pixels` row by row.
std::expected<std::string, std::string> png_bytes(std::uint32_t width, std::uint32_t height, PngColour colour,
                                                   std::span<const std::uint8_t> pixels);

}  // namespace quillmere_scenery_map
