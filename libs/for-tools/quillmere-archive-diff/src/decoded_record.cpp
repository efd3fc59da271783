#include <quillmere/archive_diff/decoded_record.hpp>

#include <quillmere/dat/utils/byte_reader.hpp>

#include <array>
#include <utility>

namespace quillmere_archive_diff {

namespace {

template <std::size_t Index>
std::expected<DecodedRecord, quillmere_dat::error::ReadError> decode_as(std::span<const std::uint8_t> bytes) {
    using Record = std::variant_alternative_t<Index, DecodedRecord>;
    quillmere_dat::utils::ByteReader reader(bytes);
    auto record = Record::unpack(reader);
    if (!record) return std::unexpected(std::move(record).error());
    return DecodedRecord(std::in_place_index<Index>, std::move(*record));
}

// In the order of RecordKind and of DecodedRecord's alternatives.
constexpr std::array<std::string_view, 6> type_names = {"Region",    "CellLandblock", "LandblockInfo",
                                                        "GfxObj",    "SetupModel",    "Scene"};
static_assert(std::variant_size_v<DecodedRecord> == type_names.size());

}  // namespace

std::expected<DecodedRecord, quillmere_dat::error::ReadError> decode_record(RecordKind kind,
                                                                            std::span<const std::uint8_t> bytes) {
    switch (kind) {
        case RecordKind::region: return decode_as<0>(bytes);
        case RecordKind::terrain: return decode_as<1>(bytes);
        case RecordKind::objects: return decode_as<2>(bytes);
        case RecordKind::gfxobj: return decode_as<3>(bytes);
        case RecordKind::setup: return decode_as<4>(bytes);
        case RecordKind::scene: return decode_as<5>(bytes);
    }
    std::unreachable();
}

std::string_view record_type_name(RecordKind kind) noexcept { return type_names[static_cast<std::size_t>(kind)]; }

}  // namespace quillmere_archive_diff
