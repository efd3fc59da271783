#pragma once

#include <cstdint>

// The file ids the world's records are stored under.
namespace quillmere_dat::file_ids {

// The region record, in the portal archive.
inline constexpr std::uint32_t region = 0x13000000;

// A landblock's terrain and object records, in the cell archive: the
// landblock id (x in the high byte, y in the low byte) in the high 16 bits.
constexpr std::uint32_t landblock_terrain(std::uint16_t landblock) {
    return std::uint32_t{landblock} << 16 | 0xFFFFU;
}
constexpr std::uint32_t landblock_objects(std::uint16_t landblock) {
    return std::uint32_t{landblock} << 16 | 0xFFFEU;
}

// Whether `id` is a landblock's terrain record, and whose.
constexpr bool is_landblock_terrain(std::uint32_t id) { return (id & 0xFFFFU) == 0xFFFFU; }
constexpr std::uint16_t landblock_of(std::uint32_t id) { return static_cast<std::uint16_t>(id >> 16); }

// The kind of a model id is its top byte.
inline constexpr std::uint32_t graphics_object_kind = 0x01;
inline constexpr std::uint32_t setup_model_kind = 0x02;
constexpr std::uint32_t model_kind(std::uint32_t model_id) { return model_id >> 24; }

}  // namespace quillmere_dat::file_ids
