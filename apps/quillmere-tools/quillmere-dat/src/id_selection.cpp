/*
 * Parses the --ids text into a sorted list of merged id ranges and answers whether an id falls in
 * one of them. parse splits the text at commas and turns each item into ranges with parse_item:
 * one id, an id range, a landblock, or a rectangle of landblocks. It then sorts the ranges and
 * merges those that overlap or touch. contains depends on that sorted, merged form to find its one
 * candidate range with a single binary search. A default IdSelection has no ranges and selects
 * every id.
 */
#include "id_selection.hpp"

#include <quillmere/world/landblocks.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>

namespace quillmere_dat_tool {

namespace {

std::string_view without_prefix(std::string_view text) {
    // Either case of the prefix is accepted, but only once, so "0x0x01000001" keeps its second
    // prefix and fails.
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    return text;
}

// The value of `digits` hexadecimal digits, exactly.
std::optional<std::uint32_t> hex_value(std::string_view text, std::size_t digits) {
    const std::string_view bare = without_prefix(text);
    std::uint32_t value = 0;
    const auto* end = bare.data() + bare.size();
    const auto result = std::from_chars(bare.data(), end, value, 16);
    // The digit count is taken without the prefix, so "0xA9B4" is a landblock and "0x01000001" an
    // id; from_chars must also consume every character, so anything that is not a hex digit fails,
    // and 8 hex digits always fit in 32 bits.
    if (bare.size() != digits || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::unexpected<ContextError> bad_item(std::string_view item) {
    return std::unexpected(ContextError("'" + std::string(item) +
                                        "' is not an id, a range of ids or a landblock: expected 0x01000001, "
                                        "01000000-01FFFFFF, A9B4 or A3AE-AFBA"));
}

// One item's ranges.
std::expected<std::vector<IdSelection::Range>, ContextError> parse_item(std::string_view item) {
    const auto dash = item.find('-');
    if (dash == std::string_view::npos) {
        // The size check keeps the two forms apart, so a 4-digit item can only match the landblock
        // form below.
        if (const auto id = hex_value(item, 8)) return std::vector<IdSelection::Range>{{*id, *id}};
        if (const auto landblock = hex_value(item, 4)) {
            const std::uint32_t base = *landblock << 16;
            // Landblock A9B4 gives the single range 0xA9B4FFFE to 0xA9B4FFFF, its two records.
            return std::vector<IdSelection::Range>{{base | 0xFFFE, base | 0xFFFF}};
        }
        return bad_item(item);
    }
    const std::string_view first = item.substr(0, dash);
    const std::string_view last = item.substr(dash + 1);
    const auto a = hex_value(first, 8);
    const auto b = hex_value(last, 8);
    // The ends may come in either order: 01FFFFFF-01000000 gives the same range as
    // 01000000-01FFFFFF, and each side may carry its own "0x".
    if (a && b) return std::vector<IdSelection::Range>{{std::min(*a, *b), std::max(*a, *b)}};
    const auto corner_a = hex_value(first, 4);
    const auto corner_b = hex_value(last, 4);
    // Both corners must be 4-digit landblocks, so an item that mixes an 8-digit id with a
    // landblock, or has an empty side, is rejected.
    if (!corner_a || !corner_b) return bad_item(item);
    std::vector<IdSelection::Range> ranges;
    // Each landblock of the rectangle adds its own two-id range; those ranges are merged later
    // only where they touch.
    for (const std::uint16_t landblock : quillmere_world::landblock_rectangle(static_cast<std::uint16_t>(*corner_a),
                                                                              static_cast<std::uint16_t>(*corner_b))) {
        const std::uint32_t base = std::uint32_t{landblock} << 16;
        ranges.push_back({base | 0xFFFE, base | 0xFFFF});
    }
    return ranges;
}

}  // namespace

std::expected<std::uint32_t, ContextError> parse_file_id(std::string_view text) {
    if (const auto id = hex_value(text, 8)) return *id;
    return std::unexpected(ContextError("'" + std::string(text) +
                                        "' is not a file id: expected 8 hexadecimal digits, e.g. 0x01000001"));
}

std::expected<IdSelection, ContextError> IdSelection::parse(std::string_view text) {
    IdSelection selection;
    // A parsed selection starts empty instead of selecting everything; at least one item must
    // parse, so it never ends up with no ranges.
    selection.everything_ = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For the last item comma is npos and substr takes the rest; an empty item, such as the
        // one after a trailing comma, reaches parse_item and is rejected.
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        auto ranges = parse_item(item);
        if (!ranges) {
            // The first bad item stops parsing; the error quotes the whole text over that item's
            // own message.
            return std::unexpected(ContextError::wrap("invalid ids '" + std::string(text) + "'", ranges.error()));
        }
        selection.ranges_.insert(selection.ranges_.end(), ranges->begin(), ranges->end());
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Sorted and merged where they overlap or touch, so that a lookup needs
    // only the range before it.
    auto& ranges = selection.ranges_;
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    std::vector<Range> merged;
    for (const Range& range : ranges) {
        // A back range ending at 0xFFFFFFFF is tested first because last + 1 would wrap to 0 and
        // refuse the merge; touching ranges merge too, e.g. [1,5] then [6,9] becomes [1,9].
        if (!merged.empty() && (merged.back().last == 0xFFFFFFFF || range.first <= merged.back().last + 1)) {
            // max keeps the farther end when one range lies inside another, e.g. [1,9] then [3,4]
            // stays [1,9].
            merged.back().last = std::max(merged.back().last, range.last);
        } else {
            merged.push_back(range);
        }
    }
    ranges = std::move(merged);
    return selection;
}

bool IdSelection::contains(std::uint32_t id) const noexcept {
    if (everything_) return true;
    // The last range starting at or before `id`.
    const auto it = std::upper_bound(ranges_.begin(), ranges_.end(), id,
                                     [](std::uint32_t value, const Range& range) { return value < range.first; });
    // it at begin means every range starts after id.
    return it != ranges_.begin() && id <= std::prev(it)->last;
}

}  // namespace quillmere_dat_tool
