#pragma once

#include <quillmere/dat/dat_database.hpp>

#include <cstdint>
#include <vector>

// Landblock ids: 16 bits, x in the high byte and y in the low byte.
namespace quillmere_world {

// The rectangle between two corner landblocks, both included, in either
// order, x-major: x upwards outside, y upwards inside.
[[nodiscard]] std::vector<std::uint16_t> landblock_rectangle(std::uint16_t corner_a, std::uint16_t corner_b);

// The landblocks whose terrain record the cell archive lists, ascending.
[[nodiscard]] std::vector<std::uint16_t> world_landblocks(const quillmere_dat::DatDatabase& cell);

}  // namespace quillmere_world
