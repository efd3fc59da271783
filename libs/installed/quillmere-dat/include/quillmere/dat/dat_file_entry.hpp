#pragma once

#include <quillmere/dat/describe/record.hpp>

#include <cstdint>
#include <tuple>

namespace quillmere_dat {

// One file of an archive as its directory node lists it: 24 bytes.
struct DatFileEntry {
    static constexpr std::uint32_t packed_size = 24;
    // Bit 0 of `bit_flags`: the stored bytes are compressed.
    static constexpr std::uint32_t compressed_flag = 0x1;

    std::uint32_t bit_flags = 0;
    std::uint32_t id = 0;
    std::uint32_t offset = 0;  // block offset of the file's first block
    std::uint32_t size = 0;    // stored bytes (the compressed length when compressed)
    std::uint32_t timestamp = 0;
    std::uint32_t version = 0;

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(field("bit_flags", &DatFileEntry::bit_flags), file_id("id", &DatFileEntry::id),
                          field("offset", &DatFileEntry::offset), field("size", &DatFileEntry::size),
                          field("timestamp", &DatFileEntry::timestamp), field("version", &DatFileEntry::version));
    }

    [[nodiscard]] bool is_compressed() const noexcept { return (bit_flags & compressed_flag) != 0; }

    QM_DAT_RECORD(DatFileEntry);
};

}  // namespace quillmere_dat
