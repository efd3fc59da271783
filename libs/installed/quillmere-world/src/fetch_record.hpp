#pragma once

#include <quillmere/dat/file_source.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace quillmere_world {

// A record as a bake reads it: the record when its bytes decode, and the
// damage met on the way, on one line. A record can be damaged and still
// decode (its block chain came back on itself: the bake uses the bytes it
// gathered), damaged and not decode, or absent (neither).
template <typename Record>
struct RecordRead {
    std::optional<Record> record;
    std::optional<std::string> problem;
};

// Reads file `id` and decodes it, telling absence from damage.
template <typename Record>
RecordRead<Record> read_record(const quillmere_dat::FileSource& archive, std::uint32_t id) {
    auto read = archive.read_file(id);
    if (!read) {
        const auto& error = read.error();
        if (error.template get_if<quillmere_dat::error::DatError::NotFound>() != nullptr) return {};
        if (const auto* bin = error.template get_if<quillmere_dat::error::DatError::BinRead>()) {
            return {std::nullopt, bin->error.one_line()};
        }
        return {std::nullopt, error.display()};
    }
    RecordRead<Record> result;
    if (read->damage) result.problem = read->damage->display();
    quillmere_dat::utils::ByteReader reader(read->bytes);
    auto record = Record::unpack(reader);
    if (record) {
        result.record = std::move(*record);
    } else if (!result.problem) {
        result.problem = record.error().one_line();
    }
    return result;
}

// Reads file `id` and decodes it from its first byte. Inside a run a file
// that is missing or does not decode only means less scenery, so both
// failures become "nothing" and their texts are dropped.
template <typename Record>
std::optional<Record> fetch_record(const quillmere_dat::FileSource& archive, std::uint32_t id) {
    return read_record<Record>(archive, id).record;
}

}  // namespace quillmere_world
