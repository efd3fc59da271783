#pragma once

#include <quillmere/dat/dat_file_entry.hpp>

#include <cstdint>

// The layout of one directory node, shared by the archive reader and writer.
// A node is stored like a file of `size` bytes:
//
//   child_slots u32   block offsets of the children; 0 in slot 0 marks a leaf
//   u32               entry count
//   max_entries x 24  entries (DatFileEntry), the first `count` of them used
//
// A node with k entries has its children in slots 0..k; the child in slot j
// holds the ids between entries j - 1 and j.
namespace quillmere_dat::directory_node {

inline constexpr std::uint32_t max_entries = 61;
inline constexpr std::uint32_t child_slots = max_entries + 1;

// Byte offsets within the node.
inline constexpr std::uint32_t children_at = 0;
inline constexpr std::uint32_t entry_count_at = children_at + child_slots * 4;
inline constexpr std::uint32_t entries_at = entry_count_at + 4;

inline constexpr std::uint32_t size = entries_at + max_entries * DatFileEntry::packed_size;
static_assert(size == 1716, "a directory node is 1716 bytes in every archive");

}  // namespace quillmere_dat::directory_node
