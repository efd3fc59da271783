#pragma once

#include <quillmere/dat/error/read_error.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/dat/record_kind.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace quillmere_dat {

// A record of any kind, its alternatives in the order of RecordKind.
using AnyRecord =
    std::variant<file_type::region::Region, landblock::CellLandblock, landblock::LandblockInfo,
                 file_type::gfx_obj::GfxObj, file_type::setup_model::SetupModel, file_type::scene::Scene>;

// A decoded record and how far its decoder read.
struct DecodedRecord {
    AnyRecord record;
    std::uint64_t bytes_read = 0;
};

// Decodes a file's bytes as `kind`, from its first byte; the decoder's error
// when they do not decode. Bytes after the last field are not read.
[[nodiscard]] std::expected<DecodedRecord, error::ReadError> decode_record(RecordKind kind,
                                                                           std::span<const std::uint8_t> bytes);

// "decoded 252 of 621 bytes: the 369 after its last field were not read"
// when the record left bytes of the file unread (a record read as the wrong
// kind mostly does), nothing when it read them all.
[[nodiscard]] std::optional<std::string> unread_bytes(const DecodedRecord& decoded, std::size_t file_size);

}  // namespace quillmere_dat
