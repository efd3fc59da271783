#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillmere_world {

// A set of landblocks written as a selection that `parse_landblocks` reads
// back to the same set: rectangles for landblocks that fill one ("A9B4-AAB9"),
// single ids for the rest, separated by commas, in the order of their first
// corners. A square of a whole world's landblocks is one rectangle, where
// the list of its ids would be hundreds of kilobytes. `landblocks` ascending,
// each once; empty text for none.
[[nodiscard]] std::string landblock_ranges_text(std::span<const std::uint16_t> landblocks);

}  // namespace quillmere_world
