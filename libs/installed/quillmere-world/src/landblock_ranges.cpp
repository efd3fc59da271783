/*
 * Compresses an ascending set of landblock ids into text. It scans one x column at a time, cuts
 * the column into runs of consecutive y, and widens a rectangle from the previous column when a
 * run covers exactly its rows. Rectangles that stop growing are set aside, then all are sorted by
 * first corner and written as "first" or "first-last".
 */
#include <quillmere/world/landblock_ranges.hpp>

#include <quillmere/dat/file_ids.hpp>

#include <algorithm>
#include <vector>

namespace quillmere_world {

namespace {

struct Rectangle {
    unsigned x0 = 0;
    unsigned x1 = 0;
    unsigned y0 = 0;
    unsigned y1 = 0;
};

// x goes in the high byte and y in the low byte.
std::uint16_t landblock(unsigned x, unsigned y) { return static_cast<std::uint16_t>((x << 8) | y); }

}  // namespace

std::string landblock_ranges_text(std::span<const std::uint16_t> landblocks) {
    // Runs of consecutive rows within a column; a run that continues one of
    // the column before, row for row, widens its rectangle.
    std::vector<Rectangle> done;
    std::vector<Rectangle> open;  // those that reach the previous column
    std::size_t i = 0;
    while (i < landblocks.size()) {
        const unsigned x = landblocks[i] >> 8;
        std::vector<Rectangle> next;
        while (i < landblocks.size() && (landblocks[i] >> 8) == x) {
            const unsigned y0 = landblocks[i] & 0xFFU;
            unsigned y1 = y0;
            ++i;
            // Stopping at 0xFF keeps y1 + 1 from spilling into the next column's id.
            while (i < landblocks.size() && y1 < 0xFF && landblocks[i] == landblock(x, y1 + 1)) {
                ++y1;
                ++i;
            }
            // Only a rectangle that reached column x - 1 with the very same rows is widened.
            // Erasing it stops a second run from matching it too.
            const auto wider = std::find_if(open.begin(), open.end(), [&](const Rectangle& r) {
                return r.x1 + 1 == x && r.y0 == y0 && r.y1 == y1;
            });
            if (wider != open.end()) {
                Rectangle grown = *wider;
                grown.x1 = x;
                open.erase(wider);
                next.push_back(grown);
            } else {
                next.push_back({x, x, y0, y1});
            }
        }
        // Rectangles still open that no run of this column widened are finished.
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    // The rectangles are put in the order of their first corners, ascending by id.
    std::sort(done.begin(), done.end(), [](const Rectangle& a, const Rectangle& b) {
        return landblock(a.x0, a.y0) < landblock(b.x0, b.y0);
    });

    std::string text;
    for (const auto& r : done) {
        if (!text.empty()) text += ",";
        text += quillmere_dat::file_ids::landblock_hex(landblock(r.x0, r.y0));
        if (r.x0 != r.x1 || r.y0 != r.y1) text += "-" + quillmere_dat::file_ids::landblock_hex(landblock(r.x1, r.y1));
    }
    return text;
}

}  // namespace quillmere_world
