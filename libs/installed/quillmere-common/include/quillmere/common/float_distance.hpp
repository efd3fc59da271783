#pragma once

#include <cstdint>
#include <optional>

namespace quillmere_common {

// How many steps of one unit in the last place lie between two floats: the
// difference of their positions in the ordered sequence of all floats, from
// -inf to +inf. 1 for neighbours, 0 for equal values, also for -0 and +0;
// nothing when either is NaN. Across zero the steps of both signs add up.
[[nodiscard]] std::optional<std::uint64_t> ulp_distance(float a, float b) noexcept;

}  // namespace quillmere_common
