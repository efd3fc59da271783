#pragma once

#include <quillmere/archive_diff/record_kind.hpp>

#include <quillmere/dat/any_record.hpp>
#include <quillmere/dat/error/read_error.hpp>

#include <cstdint>
#include <expected>
#include <span>

namespace quillmere_archive_diff {

// One decoded record of any kind, alternatives in the order of RecordKind.
using DecodedRecord = quillmere_dat::AnyRecord;

// `bytes` (a whole file, decompressed) decoded as `kind`, or the decoder's
// error; bytes after the last field are not read (quillmere_dat::decode_record).
std::expected<DecodedRecord, quillmere_dat::error::ReadError> decode_record(RecordKind kind,
                                                                            std::span<const std::uint8_t> bytes);

}  // namespace quillmere_archive_diff
