#pragma once

#include <quillmere/dat/utils/byte_reader.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace quillmere_dat::landblock::detail {

// Reads `count` records one after another; the list grows as they arrive and
// nothing is reserved from the count, which comes from the file.
template <typename Record>
auto read_records(std::uint64_t count) {
    return [count](utils::ByteReader& reader) -> utils::ReadResult<std::vector<Record>> {
        std::vector<Record> records;
        for (std::uint64_t i = 0; i < count; ++i) {
            auto record = Record::unpack(reader);
            if (!record.has_value()) return std::unexpected(std::move(record).error());
            records.push_back(std::move(*record));
        }
        return records;
    };
}

}  // namespace quillmere_dat::landblock::detail
