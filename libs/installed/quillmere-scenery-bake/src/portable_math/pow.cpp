// pow in binary64, correctly rounded, in stages (pow_stages.hpp): a fast
// path in double arithmetic with double-double corrections, a double-double
// path, exact powers, and multi-precision enclosures. Every stage decides
// only what it can prove; each is used only when the ones before it could
// not decide.
//
// Fast path, for finite normal x > 0 and finite y whose power is a normal
// double (the baker's scale draws: x = high/low, 0 <= y < 1):
//
//   log x: x = 2^e m with m in [sqrt(1/2), sqrt(2)), c = 1 + k/128 the
//   nearest table point (|m - c| <= 2^-8), s = (m - c)/(m + c), |s| < 2^-8.49:
//     log x = e log 2 + log c + 2s + 2s^3 (1/3 + s^2/5 + s^4/7 + s^6/9) + t,
//   truncation |t| < 2^-71 |2s|. m - c is exact (Sterbenz), m + c exact as a
//   two-sum, s = s_hi + s_lo from the exact remainder of the division
//   (within 2^-103 |s|). The cubic part in double from s_hi: within 2^-68.5
//   |2s|. e log 2 = e L2_hi (exact: L2_hi has 42 bits, |e| < 2^11) +
//   e L2_lo; log c from the double-double table. The parts are added with
//   exact two-sums, the rest (each below 2^-25) in double: below 2^-75
//   absolute in all. |log x| is at least |2s| when e = 0 and c = 1, at
//   least 2^-8.01 (and |2s| at most 2^-7.49) when e = 0 and c != 1, and at
//   least 0.34 when e != 0, so the double-double L has
//   |L - log x| < 2^-66.5 |log x|.
//
//   z = y L: the exact product y L_hi (Dekker) plus y L_lo; within
//   2^-66.4 |z| of y log x (underflow in the products adds below 2^-1060).
//   Taken only for -708 < z_hi < 709: x^y is then a normal double.
//
//   exp z: k = nearest integer to 64 z_hi / log 2 (|k| < 2^17), z = k log(2)/64
//   + r. r_hi = z_hi - k C_hi is exact (C_hi has 36 bits; Sterbenz for
//   k != 0), r_lo = z_lo - k C_lo within 3 2^-79; renormalised by a two-sum
//   into rh + rl, |rh| <= 2^-7.52. e^r = 1 + rh + (rl + p(rh)), p the Taylor
//   polynomial from rh^2/2 to rh^7/7! (truncation below 2^-75.5, evaluation
//   by pairs of terms within 2^-66.5, the neglected rl (e^rh - 1) below 2^-68). Times
//   T = 2^(j/64) (j = k mod 64, double-double table): T_hi rh exact by
//   Dekker, the small products and sums in double (five roundings of
//   numbers below 2^-15.8). The result v = T e^r, in [0.99, 2.02), is within
//   2^-64.5 |v| plus the error of r (2^-66.4 |z| + 2^-77), and x^y = 2^E v.
//
//   v is accepted when v - d and v + d round to the same double, with
//   d = |v| (2^-63 + 2^-65 |z|), more than twice the bound above: about one
//   baker input in 2^10 is not.
//
// The other inputs: special values by C's rules (ISO C Annex F: pow(x, +-0)
// = 1 and pow(1, y) = 1 even for NaN, pow(-1, +-inf) = 1, signed zeros and
// infinities, NaN for a negative finite x and a non-integer finite y; every
// NaN result the canonical one); a negative x with an integer y as
// +-|x|^y (rounding to nearest is symmetric); then for |x|^y the stages
// in turn.
#include "pow_stages.hpp"

#include "double_double.hpp"
#include "log_reduction.hpp"
#include "pow_tables.hpp"

#include <quillmere/scenery_bake/portable_math.hpp>

#include <bit>
#include <cstdint>

namespace quillmere_scenery_bake::portable_math {
namespace {

using detail::DoubleDouble;
using detail::pow_tables::exp2_table;
using detail::pow_tables::log_table;
using detail::pow_tables::log_table_first;
using detail::pow_tables::sixty_four_over_ln2;

// log 2 and log(2)/64 split so that small integer multiples of the high
// parts are exact (42 and 36 significant bits; constants.py).
constexpr double ln2_hi = 0x1.62e42fefa3800p-1;
constexpr double ln2_lo = 0x1.ef35793c76730p-45;
constexpr double ln2_over_64_hi = 0x1.62e42fefa0000p-7;
constexpr double ln2_over_64_lo = 0x1.cf79abc9e3b3ap-46;

constexpr std::uint64_t sign_bit = 0x8000000000000000;
constexpr std::uint64_t exponent_mask = 0x7FF0000000000000;
constexpr double infinity = std::bit_cast<double>(exponent_mask);

// Whether a finite v is an integer, and whether it is an odd one.
bool is_integer(double v) noexcept {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(v) & ~sign_bit;
    const int exponent = static_cast<int>(b >> 52) - 1075;  // v = significand * 2^exponent
    if (exponent >= 0) return true;
    if (exponent < -52) return b == 0;
    return (b & ((std::uint64_t{1} << -exponent) - 1)) == 0;
}

bool is_odd_integer(double v) noexcept {
    if (!is_integer(v)) return false;
    const std::uint64_t b = std::bit_cast<std::uint64_t>(v) & ~sign_bit;
    const int exponent = static_cast<int>(b >> 52) - 1075;
    if (exponent > 0 || exponent < -52) return false;  // even, or zero
    const std::uint64_t significand = (b & 0x000FFFFFFFFFFFFF) | (std::uint64_t{1} << 52);
    return ((significand >> -exponent) & 1U) != 0;
}

// x^y for finite x > 0, x != 1 and finite y != 0.
double positive_pow(double x, double y) noexcept {
    double result = 0;
    if (detail::pow_fast_path(x, y, &result)) return result;
    if (detail::pow_double_double_path(x, y, &result)) return result;
    if (detail::pow_out_of_range(x, y, &result)) return result;
    if (detail::pow_exact(x, y, &result)) return result;
    return detail::pow_multiprecision(x, y);
}

double special_or_staged_pow(double x, double y) noexcept {
    const bool x_nan = x != x;
    const bool y_nan = y != y;
    if (y == 0 || x == 1.0) return 1.0;
    if (x_nan || y_nan) return detail::canonical_nan;
    const double ax = x < 0 ? -x : x;
    const bool y_infinite = y - y != 0;
    if (y_infinite) {
        if (ax == 1.0) return 1.0;
        return (ax < 1.0) == (y > 0) ? 0.0 : infinity;
    }
    const bool y_odd = is_odd_integer(y);
    const bool x_negative = (std::bit_cast<std::uint64_t>(x) & sign_bit) != 0;
    const bool negate = x_negative && y_odd;
    if (x == 0 || ax == infinity) {
        // Zero: +-0 to a positive power, +-inf to a negative one (inverted
        // for an infinite x); the sign of x kept for odd integer powers.
        const bool large = (x == 0) == (y < 0);
        const double magnitude = large ? infinity : 0.0;
        return negate ? -magnitude : magnitude;
    }
    if (x_negative && !is_integer(y)) return detail::canonical_nan;
    const double magnitude = ax == 1.0 ? 1.0 : positive_pow(ax, y);
    return negate ? -magnitude : magnitude;
}

}  // namespace

namespace detail {

bool pow_fast_path(double x, double y, double* out) noexcept {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    // x positive, normal and finite; y finite.
    if (bits - 0x0010000000000000 >= 0x7FE0000000000000 || !(y - y == 0)) return false;
    const auto [e, k, s_hi, s_lo] = reduce_log_argument(bits, 0);
    const double s2 = s_hi * s_hi;
    const double s4 = s2 * s2;
    const double cubic = s2 * ((0x1.5555555555555p-2 + s2 * 0x1.999999999999ap-3) +
                               s4 * (0x1.2492492492492p-3 + s2 * 0x1.c71c71c71c71cp-4));
    const double ed = static_cast<double>(e);
    const DoubleDouble table = log_table[k - log_table_first];
    const DoubleDouble sum1 = two_sum(ed * ln2_hi, table.hi);
    const DoubleDouble sum2 = two_sum(sum1.hi, 2.0 * s_hi);
    const double rest = (ed * ln2_lo + table.lo) + 2.0 * (s_lo + s_hi * cubic);
    const DoubleDouble log_x = fast_two_sum(sum2.hi, (sum1.lo + sum2.lo) + rest);

    const DoubleDouble yl = two_prod(y, log_x.hi);
    const double z_hi = yl.hi;
    const double z_lo = yl.lo + y * log_x.lo;
    if (!(z_hi > -708.0 && z_hi < 709.0)) return false;

    const double kd_raw = z_hi * sixty_four_over_ln2;
    const int kk = static_cast<int>(kd_raw + (kd_raw >= 0 ? 0.5 : -0.5));
    const double kd = static_cast<double>(kk);
    const DoubleDouble r = two_sum(z_hi - kd * ln2_over_64_hi, z_lo - kd * ln2_over_64_lo);
    const double rh = r.hi;
    const double rh2 = rh * rh;
    const double rh4 = rh2 * rh2;
    const double p = rh2 * ((0.5 + rh * 0x1.5555555555555p-3) + rh2 * (0x1.5555555555555p-5 + rh * 0x1.1111111111111p-7) +
                            rh4 * (0x1.6c16c16c16c17p-10 + rh * 0x1.a01a01a01a01ap-13));
    const double q_lo = r.lo + p;
    const int j = kk & 63;  // kk = 64 E + j, also for negative kk
    const DoubleDouble t = exp2_table[j];
    const DoubleDouble t_rh = two_prod(t.hi, rh);
    const DoubleDouble v_hi = fast_two_sum(t.hi, t_rh.hi);
    const double v_lo = v_hi.lo + (t_rh.lo + (t.lo + (t.hi * q_lo + t.lo * rh)));

    const double z_magnitude = z_hi < 0 ? -z_hi : z_hi;
    const double d = v_hi.hi * (0x1p-63 + z_magnitude * 0x1p-65);
    const double down = v_hi.hi + (v_lo - d);
    const double up = v_hi.hi + (v_lo + d);
    if (down != up) return false;
    *out = down * power_of_two((kk - j) / 64);
    return true;
}

}  // namespace detail

double pow(double x, double y) noexcept {
    double result = 0;
    if (detail::pow_fast_path(x, y, &result)) return result;
    return special_or_staged_pow(x, y);
}

}  // namespace quillmere_scenery_bake::portable_math
