#pragma once

// Floats and doubles as their bits and back, to compare results exactly.

#include <bit>
#include <cstdint>

namespace baker_test {

inline std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
inline std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

}  // namespace baker_test
