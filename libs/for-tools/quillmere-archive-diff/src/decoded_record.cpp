/*
 * Forwards to quillmere_dat::decode_record and keeps only the record member of its result, passing
 * an error through unchanged.
 */
#include <quillmere/archive_diff/decoded_record.hpp>

#include <utility>

namespace quillmere_archive_diff {

std::expected<DecodedRecord, quillmere_dat::error::ReadError> decode_record(RecordKind kind,
                                                                            std::span<const std::uint8_t> bytes) {
    auto decoded = quillmere_dat::decode_record(kind, bytes);
    if (!decoded) return std::unexpected(std::move(decoded).error());
    return std::move(decoded->record);
}

}  // namespace quillmere_archive_diff
