#pragma once

#include <quillmere/archive_diff/record_kind.hpp>

#include <quillmere/dat/error/read_error.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <variant>

namespace quillmere_archive_diff {

// One decoded record of any kind, alternatives in the order of RecordKind.
using DecodedRecord =
    std::variant<quillmere_dat::file_type::region::Region, quillmere_dat::landblock::CellLandblock,
                 quillmere_dat::landblock::LandblockInfo, quillmere_dat::file_type::gfx_obj::GfxObj,
                 quillmere_dat::file_type::setup_model::SetupModel, quillmere_dat::file_type::scene::Scene>;

// `bytes` (a whole file, decompressed) decoded as `kind`, or the decoder's error.
std::expected<DecodedRecord, quillmere_dat::error::ReadError> decode_record(RecordKind kind,
                                                                            std::span<const std::uint8_t> bytes);

// "Region", "CellLandblock", ...: the decoded type, as error reports name it.
[[nodiscard]] std::string_view record_type_name(RecordKind kind) noexcept;

}  // namespace quillmere_archive_diff
