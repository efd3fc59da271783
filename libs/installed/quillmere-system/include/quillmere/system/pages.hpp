#pragma once

#include <cstddef>

// Large blocks of memory straight from the system.
namespace quillmere_system {

// `size` bytes (a multiple of `alignment`, a power of two) starting on a
// multiple of `alignment`, asked to be backed by huge pages where the system
// has them; null when there is no memory.
[[nodiscard]] std::byte* map_pages(std::size_t size, std::size_t alignment);

// Returns a block map_pages gave, with the same size.
void unmap_pages(std::byte* block, std::size_t size) noexcept;

}  // namespace quillmere_system
