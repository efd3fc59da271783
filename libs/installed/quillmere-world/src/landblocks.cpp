/*
 * Turns landblock ids into lists. It can give every landblock in a rectangle between two corners,
 * or every landblock that has a terrain record in the cell archive. The rectangle code treats the
 * high byte of an id as x and the low byte as y.
 */
#include <quillmere/world/landblocks.hpp>

#include <quillmere/dat/file_ids.hpp>

#include <algorithm>

namespace quillmere_world {

// The corners may come in either order, because min and max on each byte give the bounds. For
// example, 0xA5AC and 0xA3AE give x from 0xA3 to 0xA5 and y from 0xAC to 0xAE. That is 9 ids,
// listed x-major, so 0xA3AC, 0xA3AD, 0xA3AE, 0xA4AC and so on.
std::vector<std::uint16_t> landblock_rectangle(std::uint16_t corner_a, std::uint16_t corner_b) {
    const unsigned x_low = std::min(corner_a >> 8, corner_b >> 8);
    const unsigned x_high = std::max(corner_a >> 8, corner_b >> 8);
    const unsigned y_low = std::min(corner_a & 0xFF, corner_b & 0xFF);
    const unsigned y_high = std::max(corner_a & 0xFF, corner_b & 0xFF);
    std::vector<std::uint16_t> landblocks;
    landblocks.reserve((x_high - x_low + 1) * (y_high - y_low + 1));
    for (unsigned x = x_low; x <= x_high; ++x) {
        for (unsigned y = y_low; y <= y_high; ++y) landblocks.push_back(static_cast<std::uint16_t>(x << 8 | y));
    }
    return landblocks;
}

// The result follows the order of cell.file_ids(). It holds one landblock_of value per id that
// is_landblock_terrain accepts.
std::vector<std::uint16_t> world_landblocks(const quillmere_dat::DatDatabase& cell) {
    std::vector<std::uint16_t> landblocks;
    for (const std::uint32_t id : cell.file_ids()) {
        if (quillmere_dat::file_ids::is_landblock_terrain(id)) {
            landblocks.push_back(quillmere_dat::file_ids::landblock_of(id));
        }
    }
    return landblocks;
}

}  // namespace quillmere_world
