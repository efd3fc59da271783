#pragma once

#include <quillmere/common/context_error.hpp>

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

namespace quillmere_dat_tool {

using quillmere_common::ContextError;

// The file ids a selection names, as ranges of ids (both ends included).
// Items, separated by commas:
//   01000001 or 0x01000001   one id (8 hexadecimal digits)
//   01000000-01FFFFFF        every id between two
//   A9B4                     a landblock's two records, 0xA9B4FFFE and 0xA9B4FFFF
//   A3AE-AFBA                the two records of every landblock of a rectangle
class IdSelection {
public:
    struct Range {
        std::uint32_t first;
        std::uint32_t last;
    };

    // Everything.
    IdSelection() = default;

    // Fails with "invalid ids '{text}'" over what is wrong with which part.
    static std::expected<IdSelection, ContextError> parse(std::string_view text);

    [[nodiscard]] bool contains(std::uint32_t id) const noexcept;

private:
    bool everything_ = true;
    std::vector<Range> ranges_;  // sorted, disjoint, not touching
};

// An id: 8 hexadecimal digits, optionally after "0x"; fails with "'{text}' is
// not a file id: expected 8 hexadecimal digits, e.g. 0x01000001".
std::expected<std::uint32_t, ContextError> parse_file_id(std::string_view text);

}  // namespace quillmere_dat_tool
