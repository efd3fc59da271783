#pragma once

#include <quillmere/common/try.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../../utils/primitives.hpp"
#include "../../utils/write_contract.hpp"

// Fixed groups of 32-bit words, kept as read: the region's parts that this
// system carries along without interpreting them, and the counts before the
// region's lists.
namespace quillmere_dat::file_type::region::detail {

template <std::size_t N>
utils::ReadResult<std::array<std::uint32_t, N>> read_words(utils::ByteReader& reader) {
    std::array<std::uint32_t, N> words{};
    for (std::uint32_t& word : words) word = QM_TRY(reader.read_u32());
    return words;
}

template <std::size_t N>
void write_words(utils::ByteWriter& writer, const std::array<std::uint32_t, N>& words) {
    for (const std::uint32_t word : words) writer.write_u32(word);
}

// A list's u32 element count.
template <typename List>
void write_count(utils::ByteWriter& writer, const List& list, const char* record, const char* name) {
    writer.write_u32(utils::detail::stored_count<std::uint32_t>(list.size(), record, name));
}

// A list of words after its u32 count, and back.
inline utils::ReadResult<std::vector<std::uint32_t>> read_counted_words(utils::ByteReader& reader) {
    const std::uint32_t count = QM_TRY(reader.read_u32());
    return utils::read_u32_list(reader, count);
}

inline void write_counted_words(utils::ByteWriter& writer, const std::vector<std::uint32_t>& words,
                                const char* record, const char* name) {
    write_count(writer, words, record, name);
    for (const std::uint32_t word : words) writer.write_u32(word);
}

}  // namespace quillmere_dat::file_type::region::detail
