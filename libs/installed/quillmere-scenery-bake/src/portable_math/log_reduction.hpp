#pragma once

#include "double_double.hpp"
#include "pow_tables.hpp"

#include <bit>
#include <cstdint>

namespace quillmere_scenery_bake::portable_math::detail {

// log x's argument reduction, shared by pow's fast and double-double paths:
// x = 2^e * m with m in [sqrt(1/2), sqrt(2)), c = 1 + k/128 the table point
// nearest m, and s = (m - c) / (m + c) = s_hi + s_lo, |s| < 2^-8.5, so that
// log x = e log 2 + log c + 2 atanh(s). m - c is exact (Sterbenz), m + c is
// a double-double and s_lo corrects the quotient's rounding.
struct LogReduction {
    int e;
    int k;
    double s_hi;
    double s_lo;
};

// `bits` are those of a positive normal double; `e` is added to its exponent.
inline LogReduction reduce_log_argument(std::uint64_t bits, int e) noexcept {
    e += static_cast<int>(bits >> 52) - 1023;
    double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFF) | 0x3FF0000000000000);
    if (m >= pow_tables::sqrt2) {
        m = m * 0.5;
        e += 1;
    }
    const int k = static_cast<int>((m - 1.0) * 128.0 + (m >= 1.0 ? 0.5 : -0.5));
    const double c = 1.0 + static_cast<double>(k) * 0x1p-7;
    const double num = m - c;
    const DoubleDouble den = two_sum(m, c);
    const double s_hi = num / den.hi;
    const DoubleDouble q = two_prod(s_hi, den.hi);
    const double s_lo = (((num - q.hi) - q.lo) - s_hi * den.lo) / den.hi;
    return {e, k, s_hi, s_lo};
}

}  // namespace quillmere_scenery_bake::portable_math::detail
