/*
 * Decodes a file's bytes as the record type that a RecordKind names and reports how many bytes
 * that decoding consumed. unread_bytes turns that count into a message when the file holds more
 * than was read.
 */
#include <quillmere/dat/any_record.hpp>

#include <quillmere/dat/utils/byte_reader.hpp>

#include <utility>

namespace quillmere_dat {

namespace {

template <typename Record>
std::expected<DecodedRecord, error::ReadError> decode_as(std::span<const std::uint8_t> bytes) {
    // Each decode starts a fresh reader at byte 0, so the reader's position after unpack is the
    // count of bytes the record's fields used.
    utils::ByteReader reader(bytes);
    auto record = Record::unpack(reader);
    if (!record) return std::unexpected(std::move(record).error());
    return DecodedRecord{AnyRecord(std::in_place_type<Record>, std::move(*record)), reader.position()};
}

}  // namespace

std::expected<DecodedRecord, error::ReadError> decode_record(RecordKind kind, std::span<const std::uint8_t> bytes) {
    switch (kind) {
        case RecordKind::region: return decode_as<file_type::region::Region>(bytes);
        case RecordKind::terrain: return decode_as<landblock::CellLandblock>(bytes);
        case RecordKind::objects: return decode_as<landblock::LandblockInfo>(bytes);
        case RecordKind::gfxobj: return decode_as<file_type::gfx_obj::GfxObj>(bytes);
        case RecordKind::setup: return decode_as<file_type::setup_model::SetupModel>(bytes);
        case RecordKind::scene: return decode_as<file_type::scene::Scene>(bytes);
    }
    // Each case listed above returns, so control reaches here only for a kind outside them, which
    // is undefined behaviour.
    std::unreachable();
}

std::optional<std::string> unread_bytes(const DecodedRecord& decoded, std::size_t file_size) {
    // A record that used the whole file, or more, gives no message. For example, 100 bytes read of
    // a 120-byte file gives "decoded 100 of 120 bytes: the 20 after its last field were not read".
    if (decoded.bytes_read >= file_size) return std::nullopt;
    return "decoded " + std::to_string(decoded.bytes_read) + " of " + std::to_string(file_size) + " bytes: the " +
           std::to_string(file_size - decoded.bytes_read) + " after its last field were not read";
}

}  // namespace quillmere_dat
