#pragma once

#include <quillmere/common/context_error.hpp>
#include <quillmere/world/landblocks.hpp>

#include <quillmere/dat/dat_database.hpp>

#include <cstdint>
#include <expected>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmere_tool_support {

using quillmere_common::ContextError;

// Every landblock that has a terrain file in the cell archive.
struct WholeWorld {
    friend bool operator==(const WholeWorld&, const WholeWorld&) = default;
};

// The rectangle between two corner landblocks, both included, in either
// order: "A3AE-AFBA" is x 0xA3 ... 0xAF by y 0xAE ... 0xBA, like "AFAE-A3BA".
struct LandblockRectangle {
    std::uint16_t corner_a = 0;
    std::uint16_t corner_b = 0;
    friend bool operator==(const LandblockRectangle&, const LandblockRectangle&) = default;
};

// Landblocks named one by one, and the landblocks of ranges in a list.
struct LandblockList {
    std::vector<std::uint16_t> landblocks;
    friend bool operator==(const LandblockList&, const LandblockList&) = default;
};

using LandblockSelection = std::variant<WholeWorld, LandblockRectangle, LandblockList>;

// "all" (any case), "A3AE-AFBA", or a list of ids and ranges such as
// "A9B4,A9B5,A3AE-A5B0". A landblock id is 4 hexadecimal digits (either
// case), optionally after "0x" or "0X". Fails with "invalid landblocks
// '{text}'" over what is wrong with which part of it.
std::expected<LandblockSelection, ContextError> parse_landblocks(std::string_view text);

// The selection's landblocks in landblock order: ascending, each once. This
// is the order of every output, and of the per-landblock files' names.
[[nodiscard]] std::vector<std::uint16_t> resolve_landblocks(const LandblockSelection& selection,
                                                            const quillmere_dat::DatDatabase& cell);

}  // namespace quillmere_tool_support
