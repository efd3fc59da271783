#pragma once

#include <quillmere/dat/describe/record.hpp>

#include <array>
#include <cstdint>
#include <tuple>

namespace quillmere_dat {

// The 80-byte record at byte 0x140 of every archive. The archive layer uses
// only `block_size` and `root_offset`; every other field is kept as read and
// nothing is validated.
struct DatHeader {
    // Where the header lies in the archive, and how long it is.
    static constexpr std::uint32_t offset = 0x140;
    static constexpr std::uint32_t packed_size = 80;

    std::uint32_t magic = 0;
    std::uint32_t block_size = 0;  // bytes per block, the 4-byte link included
    std::uint32_t file_size = 0;
    std::uint32_t dataset = 0;
    std::uint32_t subset = 0;
    std::uint32_t free_head = 0;
    std::uint32_t free_tail = 0;
    std::uint32_t free_count = 0;
    std::uint32_t root_offset = 0;  // block offset of the root directory node; 0: empty
    std::uint32_t new_lru = 0;
    std::uint32_t old_lru = 0;
    std::uint32_t use_lru = 0;
    std::uint32_t master_map_id = 0;
    std::uint32_t engine_version = 0;
    std::uint32_t game_version = 0;
    std::array<std::uint8_t, 16> version_string{};  // raw bytes, not text
    std::uint32_t version_minor = 0;

    static constexpr auto fields() {
        using describe::field;
        using describe::opaque_bytes;
        return std::tuple(
            field("magic", &DatHeader::magic), field("block_size", &DatHeader::block_size),
            field("file_size", &DatHeader::file_size), field("dataset", &DatHeader::dataset),
            field("subset", &DatHeader::subset), field("free_head", &DatHeader::free_head),
            field("free_tail", &DatHeader::free_tail), field("free_count", &DatHeader::free_count),
            field("root_offset", &DatHeader::root_offset), field("new_lru", &DatHeader::new_lru),
            field("old_lru", &DatHeader::old_lru), field("use_lru", &DatHeader::use_lru),
            field("master_map_id", &DatHeader::master_map_id), field("engine_version", &DatHeader::engine_version),
            field("game_version", &DatHeader::game_version), opaque_bytes("version_string", &DatHeader::version_string),
            field("version_minor", &DatHeader::version_minor));
    }

    QM_DAT_RECORD(DatHeader);
};

}  // namespace quillmere_dat
