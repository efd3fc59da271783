/*
 * Hands out memory by bumping a pointer through blocks mapped in multiples of 2 MiB on a 2 MiB
 * boundary, and starts a new block when a request does not fit what is left; the destructor unmaps
 * each recorded block.
 */
#include "run_memory.hpp"

#include <quillmere/system/pages.hpp>

#include <cstdint>
#include <new>

namespace scenery_bake_determinism {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

}  // namespace

RunMemory::~RunMemory() {
    for (const Block& block : blocks_) quillmere_system::unmap_pages(block.start, block.size);
}

void* RunMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
    // The size limit keeps the round-up to whole 2 MiB pages below from wrapping around.
    if (alignment > huge_page || bytes > SIZE_MAX - 2 * huge_page) throw std::bad_alloc();
    // The distance up to the next multiple of a power-of-two alignment: at 0x1003 with alignment 8
    // it is 5.
    auto padding = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(next_) & (alignment - 1));
    if (next_ == nullptr || padding + bytes > left_) {
        // A new block; what was left of the last one stays unused.
        const std::size_t size = (bytes + huge_page - 1) / huge_page * huge_page;
        // Reserving before mapping means the push_back after a successful map cannot throw and
        // lose the mapped block.
        blocks_.reserve(blocks_.size() + 1);
        std::byte* start = quillmere_system::map_pages(size, huge_page);
        if (start == nullptr) throw std::bad_alloc();
        blocks_.push_back({start, size});
        next_ = start;
        left_ = size;
        padding = 0;  // a block starts on a huge-page boundary
    }
    std::byte* result = next_ + padding;
    next_ = result + bytes;
    left_ -= padding + bytes;
    return result;
}

}  // namespace scenery_bake_determinism
