#include <quillmere/common/float_distance.hpp>

#include <bit>
#include <cmath>

namespace quillmere_common {

namespace {

// The float's place among all floats: the magnitude's bits, negated for a
// negative float, so -0 and +0 share place 0 and neighbours differ by 1.
std::int64_t ordered(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const auto magnitude = static_cast<std::int64_t>(bits & 0x7FFF'FFFFU);
    return (bits & 0x8000'0000U) != 0 ? -magnitude : magnitude;
}

}  // namespace

std::optional<std::uint64_t> ulp_distance(float a, float b) noexcept {
    if (std::isnan(a) || std::isnan(b)) return std::nullopt;
    const std::int64_t difference = ordered(a) - ordered(b);
    return static_cast<std::uint64_t>(difference < 0 ? -difference : difference);
}

}  // namespace quillmere_common
