/*
 * Parses --landblocks text into one of three selections: WholeWorld for "all" in any case, a
 * LandblockRectangle for a lone range, or a LandblockList with each range expanded into ids.
 * resolve_landblocks turns any selection into a sorted list of distinct ids, reading the cell
 * archive only for the whole world. Each error names the offending item, and parse_landblocks
 * wraps it with the whole text.
 */
#include <quillmere/tool_support/landblock_selection.hpp>

#include <quillmere/common/context_error.hpp>
#include <quillmere/dat/file_ids.hpp>

#include <algorithm>
#include <cctype>

namespace quillmere_tool_support {

namespace {

std::expected<std::uint16_t, ContextError> parse_landblock_id(std::string_view text) {
    const auto id = quillmere_dat::file_ids::parse_landblock_id(text);
    if (!id) {
        return std::unexpected(
            ContextError("'" + std::string(text) + "' is not a landblock id: expected 4 hexadecimal digits, e.g. A9B4"));
    }
    return *id;
}

// "A3AE-AFBA": two corners.
std::expected<LandblockRectangle, ContextError> parse_range(std::string_view text) {
    const auto dash = text.find('-');
    const std::string_view first = text.substr(0, dash);
    const std::string_view last = text.substr(dash + 1);
    // A second dash ("A3AE-AFBA-B0B0") or a missing corner ("-A3AE", "A3AE-") is rejected before
    // either id is parsed.
    if (first.empty() || last.empty() || last.find('-') != std::string_view::npos) {
        return std::unexpected(
            ContextError("'" + std::string(text) + "' is not a range: expected two corners, e.g. A3AE-AFBA"));
    }
    const auto a = parse_landblock_id(first);
    if (!a) return std::unexpected(a.error());
    const auto b = parse_landblock_id(last);
    if (!b) return std::unexpected(b.error());
    return LandblockRectangle{*a, *b};
}

// Case-insensitive: "ALL" and "All" match too.
bool is_all(std::string_view text) {
    return text.size() == 3 && std::tolower(static_cast<unsigned char>(text[0])) == 'a' &&
           std::tolower(static_cast<unsigned char>(text[1])) == 'l' &&
           std::tolower(static_cast<unsigned char>(text[2])) == 'l';
}

std::expected<LandblockSelection, ContextError> parse_selection(std::string_view text) {
    if (is_all(text)) return WholeWorld{};
    // A range is a selection by itself only with no comma; "A3AE-AFBA,A9B4" goes through the list
    // path.
    if (text.find(',') == std::string_view::npos && text.find('-') != std::string_view::npos) {
        auto range = parse_range(text);
        if (!range) return std::unexpected(std::move(range).error());
        return *range;
    }
    // A list of ids and ranges.
    LandblockList list;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // A count of npos takes the rest of the text. "A9B4,,A9B5" and a trailing comma both give
        // an empty item.
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (item.empty()) {
            return std::unexpected(ContextError("an empty item in the list: ids and ranges are separated by one comma"));
        }
        if (item.find('-') != std::string_view::npos) {
            const auto range = parse_range(item);
            if (!range) return std::unexpected(range.error());
            // A range is expanded where it stands; repeats are kept until resolve_landblocks.
            for (const std::uint16_t id : quillmere_world::landblock_rectangle(range->corner_a, range->corner_b)) {
                list.landblocks.push_back(id);
            }
        } else {
            const auto id = parse_landblock_id(item);
            if (!id) return std::unexpected(id.error());
            list.landblocks.push_back(*id);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return list;
}

}  // namespace

std::expected<LandblockSelection, ContextError> parse_landblocks(std::string_view text) {
    // The item's own error becomes the reason under "invalid landblocks '<text>'".
    return QM_TRY_CONTEXT(parse_selection(text), "invalid landblocks '" + std::string(text) + "'");
}

std::vector<std::uint16_t> resolve_landblocks(const LandblockSelection& selection,
                                              const quillmere_dat::DatDatabase& cell) {
    std::vector<std::uint16_t> landblocks;
    if (std::holds_alternative<WholeWorld>(selection)) {
        // Only the whole world consults the cell archive; the other kinds ignore it.
        landblocks = quillmere_world::world_landblocks(cell);
    } else if (const auto* rectangle = std::get_if<LandblockRectangle>(&selection)) {
        landblocks = quillmere_world::landblock_rectangle(rectangle->corner_a, rectangle->corner_b);
    } else {
        landblocks = std::get<LandblockList>(selection).landblocks;
    }
    // Already so for the whole world and a rectangle; a list may come in any
    // order and name a landblock twice.
    std::sort(landblocks.begin(), landblocks.end());
    // Sorting first lets unique drop every repeat: "A9B5,A9B4,A9B4" gives A9B4, A9B5.
    landblocks.erase(std::unique(landblocks.begin(), landblocks.end()), landblocks.end());
    return landblocks;
}

}  // namespace quillmere_tool_support
