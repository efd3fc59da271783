#pragma once

#include <quillmere/dat/file_source.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace quillmere_world {

// Reads file `id` and decodes it, telling absence from damage: the record,
// nothing when the archive holds no file `id`, or the archive's or the
// decoder's error on one line when the file is there but cannot be read or
// decoded.
template <typename Record>
std::expected<std::optional<Record>, std::string> read_record(const quillmere_dat::FileSource& archive,
                                                              std::uint32_t id) {
    auto bytes = archive.get_file(id);
    if (!bytes) {
        if (bytes.error().template get_if<quillmere_dat::error::DatError::NotFound>() != nullptr) {
            return std::optional<Record>();
        }
        if (const auto* read = bytes.error().template get_if<quillmere_dat::error::DatError::BinRead>()) {
            return std::unexpected(read->error.one_line());
        }
        return std::unexpected(bytes.error().display());
    }
    quillmere_dat::utils::ByteReader reader(*bytes);
    auto record = Record::unpack(reader);
    if (!record) return std::unexpected(record.error().one_line());
    return std::optional<Record>(std::move(*record));
}

// Reads file `id` and decodes it from its first byte. Inside a run a file
// that is missing or does not decode only means less scenery, so both
// failures become "nothing" and their texts are dropped.
template <typename Record>
std::optional<Record> fetch_record(const quillmere_dat::FileSource& archive, std::uint32_t id) {
    auto record = read_record<Record>(archive, id);
    if (!record) return std::nullopt;
    return std::move(*record);
}

}  // namespace quillmere_world
