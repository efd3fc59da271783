// pow's double-double path, taken when the fast path cannot round: x^y =
// exp(y * log(x)) in double-double arithmetic, for finite x > 0 (subnormal
// too) and finite y whose power is a normal double.
//
//   log x: x = 2^e * m with m in [sqrt(1/2), sqrt(2)), c = 1 + k/128 the
//   nearest point of a table, log x = e*log 2 + log c + 2 atanh(s) with
//   s = (m - c)/(m + c), |s| < 2^-8.5, the series to s^15 (truncation below
//   2^-118). m - c is exact (Sterbenz), m + c and the quotient are carried as
//   double-doubles. Relative error below 2^-100: near x = 1, e = 0 and c = 1,
//   so nothing cancels.
//
//   z = y * log x, relative error below 2^-99; the path requires
//   -708 < z < 709, so its absolute error is below 2^-89.
//
//   exp z: z = (64 E + j) log(2)/64 + r with |r| <= log(2)/128, the Taylor
//   series of exp r to degree 11 (truncation below 2^-108) times a table of
//   2^(j/64), scaled by 2^E at the end (exact: the result is normal).
//   Relative error below 2^-89 in all, dominated by z's.
//
// The double-double result v is accepted when v - d and v + d round to the
// same double, with d = 2^-80 |v|, a bound 2^9 times the error above. About
// one input in 2^27 is not (exact ties among them); pow_exact and
// pow_multiprecision decide those.
#include "pow_stages.hpp"

#include "double_double.hpp"
#include "log_reduction.hpp"
#include "pow_tables.hpp"
#include "shared_constants.hpp"

#include <bit>
#include <cstdint>

namespace quillmere_scenery_bake::portable_math::detail {
namespace {

using pow_tables::exp2_table;
using pow_tables::ln2;
using pow_tables::ln2_over_64;
using pow_tables::log_table;
using pow_tables::log_table_first;
using pow_tables::sixty_four_over_ln2;

// log x for finite x > 0.
DoubleDouble log_dd(double x) noexcept {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    int e = 0;
    if ((bits >> 52) == 0) {  // subnormal: make it normal first
        bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
        e = -54;
    }
    const LogReduction reduced = reduce_log_argument(bits, e);
    const int k = reduced.k;
    const DoubleDouble s = fast_two_sum(reduced.s_hi, reduced.s_lo);
    // 2 atanh(s) = 2 s (1 + s^2/3 + s^4/5 + ...).
    const DoubleDouble s2 = dd_mul(s, s);
    DoubleDouble q = inverse_odd[7];
    for (int j = 6; j >= 0; --j) q = dd_add(dd_mul(q, s2), inverse_odd[j]);
    DoubleDouble atanh2 = dd_mul(s, q);
    atanh2 = {atanh2.hi * 2.0, atanh2.lo * 2.0};
    const double ed = static_cast<double>(reduced.e);
    DoubleDouble e_ln2 = two_prod(ed, ln2.hi);
    e_ln2 = fast_two_sum(e_ln2.hi, e_ln2.lo + ed * ln2.lo);
    return dd_add(dd_add(e_ln2, log_table[k - log_table_first]), atanh2);
}

// exp z for -708 < z.hi < 709, as 2^E * v with v a double-double in [1, 2.1).
DoubleDouble exp_dd(DoubleDouble z, int* exponent) noexcept {
    const double kd_raw = z.hi * sixty_four_over_ln2;
    const int k = static_cast<int>(kd_raw + (kd_raw >= 0 ? 0.5 : -0.5));
    const double kd = static_cast<double>(k);
    DoubleDouble k_ln2 = two_prod(kd, ln2_over_64.hi);
    k_ln2 = fast_two_sum(k_ln2.hi, k_ln2.lo + kd * ln2_over_64.lo);
    const DoubleDouble r = dd_add(z, dd_neg(k_ln2));
    DoubleDouble p = inverse_factorial[11];
    for (int n = 10; n >= 0; --n) p = dd_add(dd_mul(p, r), inverse_factorial[n]);
    const int j = k & 63;  // k = 64 E + j, also for negative k
    *exponent = (k - j) / 64;
    return dd_mul(exp2_table[j], p);
}

}  // namespace

bool pow_double_double_path(double x, double y, double* out) noexcept {
    if (!(x > 0) || x > 0x1.fffffffffffffp+1023 || !(y == y) || y - y != 0) return false;
    const DoubleDouble z = dd_mul(log_dd(x), {y, 0.0});
    if (!(z.hi > -708.0 && z.hi < 709.0)) return false;
    int exponent = 0;
    const DoubleDouble v = exp_dd(z, &exponent);
    const double d = v.hi * 0x1p-80;
    const double down = v.hi + (v.lo - d);
    const double up = v.hi + (v.lo + d);
    if (down != up) return false;
    *out = down * power_of_two(exponent);
    return true;
}

bool pow_out_of_range(double x, double y, double* out) noexcept {
    const double z = y * log_dd(x).hi;
    if (z > 710.0) {
        *out = std::bit_cast<double>(std::uint64_t{0x7FF0000000000000});
        return true;
    }
    if (z < -746.0) {
        *out = 0.0;
        return true;
    }
    return false;
}

}  // namespace quillmere_scenery_bake::portable_math::detail
