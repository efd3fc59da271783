#pragma once

#include <quillmere/bake_diff/landblock_diff.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Which fields the changed placements differ in: for each field, in how
// many placements, and the smallest and largest distance in floats, so a
// long report ends with what it amounts to ("only qz and qw, 16 to 269
// ulps": the headings, not the positions).
namespace quillmere_bake_diff {

struct FieldTally {
    std::size_t placements = 0;        // changed placements whose field differs
    std::size_t without_distance = 0;  // of those, the ones with a NaN on a side
    std::optional<std::uint64_t> least_ulps;
    std::optional<std::uint64_t> most_ulps;

    friend bool operator==(const FieldTally&, const FieldTally&) = default;
};

class FieldSummary {
public:
    // Counts the fields of a changed placement; other changes hold none.
    void add(const PlacementDifference& placement);

    [[nodiscard]] const FieldTally& operator[](Field field) const noexcept {
        return fields_[static_cast<std::size_t>(field)];
    }
    // No placement has a differing field.
    [[nodiscard]] bool empty() const noexcept;

    friend bool operator==(const FieldSummary&, const FieldSummary&) = default;

private:
    std::array<FieldTally, quillmere_scenery_format::field_count> fields_{};
};

}  // namespace quillmere_bake_diff
