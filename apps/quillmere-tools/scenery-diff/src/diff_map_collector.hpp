#pragma once

#include <quillmere/bake_diff/bake_comparison.hpp>
#include <quillmere/scenery_map/diff_map.hpp>

#include <cstddef>
#include <expected>

namespace scenery_diff_tool {

using quillmere_common::ContextError;

// A map holds at most this many markers (shared placements and both sides'
// versions): beyond that a browser draws it too slowly, and the diff of a
// hostile folder would keep unbounded memory.
inline constexpr std::size_t most_diff_map_markers = 200'000;

// Keeps what the map of the differences draws: for each differing landblock
// compared placement by placement, A's and B's versions of its differing
// placements with what differs, and the placements both share. Landblocks
// beyond most_diff_map_landblocks, or whose markers would take the map past
// most_diff_map_markers, are only counted.
class DiffMapCollector {
public:
    std::expected<void, ContextError> add(const quillmere_bake_diff::LandblockComparison& comparison);
    [[nodiscard]] quillmere_scenery_map::DiffMap take(std::string a_name, std::string b_name);

private:
    quillmere_scenery_map::DiffMap map_;
    std::size_t markers_ = 0;
};

}  // namespace scenery_diff_tool
