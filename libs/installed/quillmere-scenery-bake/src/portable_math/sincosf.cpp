// sin and cos in binary32, correctly rounded.
//
// Reduction: |x| = k * pi/2 + r with an integer k and |r| <= pi/4 (plus a
// hair), in one of two ways.
//
// Cody-Waite, for pi/4 <= |x| < 2^22 (|x| < 2^22 is k < 2^21.4): k is
// x * 2/pi rounded to an integer in double (off by one at most, only when
// |r| is within 2^-30 of pi/4, which the polynomials allow), and
//     r = ((x - k C1) - k C2) - k C3,  C1 + C2 + C3 = pi/2 within 2^-117.3,
// with C1 and C2 of 30 significant bits each, so k C1 and k C2 are exact;
// x - k C1 is exact (Sterbenz: x and k C1 are within a factor 2), the second
// subtraction is made exact by a two-sum, and k C3 (|k C3| < 2^-39.9) and the
// last two additions are rounded. The absolute error is below 2^-92 plus the
// final rounding (2^-53 |r|). Over every float in [pi/4, 2^22), |r| is at
// least 2^-27.8 (x = 0x437CE5F1, found by an exhaustive search in 113-bit
// arithmetic), so r is within 2^-53 (1 + 2^-11) |r|: no worse, for the fast
// path below, than the rounded full reduction.
//
// Payne-Hanek, for |x| >= 2^22 and for the slow path: (k + f) * pi/2 with f
// in [-1/2, 1/2), computed exactly enough for every float by multiplying the
// integer significand of x with a 160-bit window of the bits of 2/pi (in
// integer arithmetic). Bits of 2/pi left of the window only add multiples of 4
// to k; those right of it change k + f by less than 2^-134. f then holds at
// least 94 correct bits even for the float nearest a multiple of pi/2.
//
// Fast path: r as a double (Cody-Waite's, or the full reduction's rounded:
// relative error 2^-53 (1 + 2^-11) at most), then Taylor polynomials of sin
// and cos in double (truncation below 2^-53.8 relative for
// |r| <= pi/4 + 2^-30). The propagated error of r is at most 1.1 * 2^-53 for
// sin and 0.5 * 2^-53 for cos, the evaluation adds less than 2^-51: in all
// below 0.72 * 2^-50 relative, checked against fast_path_error (2^-47) by
// round_if_certain.
//
// Slow path, taken when the fast value is too close to a midpoint between two
// floats (about once in 2^22 calls): the full reduction to a double-double r,
// and the same polynomials to degree 27 in double-double arithmetic,
// relative error below 2^-95, far below the closest any float's sine or
// cosine comes to a midpoint; sin and cos of a nonzero float are never
// exactly on one.
#include "approximations.hpp"
#include "double_double.hpp"
#include "shared_constants.hpp"

#include <quillmere/scenery_bake/portable_math.hpp>

#include <bit>
#include <cstdint>

namespace quillmere_scenery_bake::portable_math {
namespace {

using detail::DoubleDouble;
using detail::inverse_factorial;
using detail::pi_over_2;

// Bits of 2/pi after the binary point, preceded by one zero word so that a
// window may start up to 32 bits before the point (for |x| below 2).
constexpr std::uint32_t two_over_pi_bits[] = {
    0x00000000, 0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041,
    0xfe5163ab, 0xdebbc561, 0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c};



// |x| = (quadrant + r / (pi/2)) modulo 4 * (pi/2), |r| <= pi/4.
struct ReducedAngle {
    unsigned quadrant;  // 0..3
    DoubleDouble r;
};

// Reduction for finite |x| >= pi/4, given by its bits (sign bit clear).
ReducedAngle reduce(std::uint32_t abs_bits) noexcept {
    // |x| = m * 2^e with an integer m < 2^24.
    const std::uint32_t m = (abs_bits & 0x7FFFFF) | 0x800000;
    const int e = static_cast<int>(abs_bits >> 23) - 150;
    // Bit i of 2/pi (weight 2^-i) multiplies m * 2^e into a multiple of 4 when
    // i <= e - 2, so the window starts at bit e - 1. With W = the 160 window
    // bits as an integer, |x| * 2/pi = m * W * 2^-158 modulo 4: the product's
    // top two bits (mod 2^160) are the quadrant, the other 158 the fraction.
    // Bit i of 2/pi sits at position i + 31 of two_over_pi_bits (counting
    // from the top of its first word), so the window starts at e + 30 >= 6.
    const int first_bit = e + 30;
    const int word = first_bit / 32;
    const int shift = first_bit % 32;
    std::uint32_t window[5];
    for (int j = 0; j < 5; ++j) {
        const std::uint64_t pair = (std::uint64_t{two_over_pi_bits[word + j]} << 32) |
                                   two_over_pi_bits[word + j + 1];
        window[j] = static_cast<std::uint32_t>(pair >> (32 - shift));
    }
    std::uint32_t product[5];
    std::uint64_t carry = 0;
    for (int j = 4; j >= 0; --j) {
        const std::uint64_t t = std::uint64_t{m} * window[j] + carry;
        product[j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    unsigned quadrant = product[0] >> 30;
    // The fraction as a 160-bit two's complement number scaled by 2^160, taken
    // in [-1/2, 1/2): a fraction of 1/2 or more counts towards the next
    // quadrant.
    std::uint32_t fraction[5];
    for (int j = 0; j < 5; ++j) {
        fraction[j] = (product[j] << 2) | (j < 4 ? product[j + 1] >> 30 : 0);
    }
    const bool negative = (fraction[0] >> 31) != 0;
    if (negative) {
        quadrant = (quadrant + 1) & 3;
        std::uint64_t borrow = 1;  // two's complement negation: ~v + 1
        for (int j = 4; j >= 0; --j) {
            const std::uint64_t t = std::uint64_t{static_cast<std::uint32_t>(~fraction[j])} + borrow;
            fraction[j] = static_cast<std::uint32_t>(t);
            borrow = t >> 32;
        }
    }
    // Sum the words from the most significant down: each step is within
    // 2^-104 of exact relative to the total.
    DoubleDouble f = {0.0, 0.0};
    for (int j = 0; j < 5; ++j) {
        const double part = static_cast<double>(fraction[j]) * detail::power_of_two(-32 * (j + 1));
        const DoubleDouble s = detail::two_sum(f.hi, part);
        f = detail::fast_two_sum(s.hi, s.lo + f.lo);
    }
    DoubleDouble r = detail::dd_mul(f, pi_over_2);
    if (negative) r = detail::dd_neg(r);
    return {quadrant, r};
}

ReducedAngle reduce_any(std::uint32_t abs_bits) noexcept {
    if (abs_bits < 0x3F490FDB) {  // |x| < pi/4: nothing to reduce
        return {0, {static_cast<double>(std::bit_cast<float>(abs_bits)), 0.0}};
    }
    return reduce(abs_bits);
}

// pi/2 in three parts (constants.py).
constexpr double pi_over_2_part1 = 0x1.921fb54800000p+0;
constexpr double pi_over_2_part2 = -0x1.de973dc800000p-31;
constexpr double pi_over_2_part3 = -0x1.9d9cceba3f91fp-62;
constexpr double two_over_pi = 0x1.45f306dc9c883p-1;
constexpr std::uint32_t cody_waite_limit = 0x4A800000;  // 2^22
// Adding it rounds a double below 2^51 in magnitude to an integer, which
// then sits in the low bits of the sum's significand.
constexpr double integer_shifter = 0x1.8p52;

// The quadrant and r as a double, for finite |x| (bits with the sign clear):
// Cody-Waite below 2^22, the full reduction rounded beyond.
struct ReducedFast {
    unsigned quadrant;
    double r;
};

ReducedFast reduce_fast(std::uint32_t abs_bits) noexcept {
    if (abs_bits < 0x3F490FDB) return {0, static_cast<double>(std::bit_cast<float>(abs_bits))};
    if (abs_bits >= cody_waite_limit) {
        const ReducedAngle full = reduce(abs_bits);
        return {full.quadrant, full.r.hi};
    }
    const double x = static_cast<double>(std::bit_cast<float>(abs_bits));
    const double shifted = x * two_over_pi + integer_shifter;
    const double k = shifted - integer_shifter;
    const auto quadrant = static_cast<unsigned>(std::bit_cast<std::uint64_t>(shifted) & 3);
    const DoubleDouble r = detail::two_sum(x - k * pi_over_2_part1, -(k * pi_over_2_part2));
    return {quadrant, r.hi + (r.lo - k * pi_over_2_part3)};
}

// sin(r) and cos(r) for |r| <= pi/4 + 2^-30 in double, Taylor polynomials to
// degrees 15 and 16 (truncation below 2^-53.8 and 2^-58.3 relative),
// evaluated in w = r^2 by pairs of terms (a + b w) + w^2 (c + d w) + ...
// The evaluation adds less than 2^-51 relative: the polynomial parts
// r^3 p(w) and w q(w) are at most 0.11 |sin r| and 0.44 |cos r|, and each is
// within 5 roundings of its own size; the last addition rounds once.
void sincos_kernel(double r, double* s, double* c) noexcept {
    const auto coefficient = [](int n) {
        return (n / 2) % 2 != 0 ? -inverse_factorial[n].hi : inverse_factorial[n].hi;
    };
    const double w = r * r;
    const double w2 = w * w;
    const double w4 = w2 * w2;
    const double p = ((coefficient(3) + coefficient(5) * w) + w2 * (coefficient(7) + coefficient(9) * w)) +
                     w4 * ((coefficient(11) + coefficient(13) * w) + w2 * coefficient(15));
    *s = r + r * (w * p);
    const double q = ((coefficient(2) + coefficient(4) * w) + w2 * (coefficient(6) + coefficient(8) * w)) +
                     w4 * ((coefficient(10) + coefficient(12) * w) + w2 * (coefficient(14) + coefficient(16) * w));
    *c = 1.0 + w * q;
}

// The same in double-double to degrees 27 and 26 (truncation below 2^-108).
void sincos_kernel_accurate(DoubleDouble r, DoubleDouble* s, DoubleDouble* c) noexcept {
    const auto coefficient = [](int n) {
        return (n / 2) % 2 != 0 ? detail::dd_neg(inverse_factorial[n]) : inverse_factorial[n];
    };
    const DoubleDouble r2 = detail::dd_mul(r, r);
    DoubleDouble p = coefficient(27);
    for (int n = 25; n >= 1; n -= 2) p = detail::dd_add(detail::dd_mul(p, r2), coefficient(n));
    *s = detail::dd_mul(r, p);
    DoubleDouble q = coefficient(26);
    for (int n = 24; n >= 0; n -= 2) q = detail::dd_add(detail::dd_mul(q, r2), coefficient(n));
    *c = q;
}

// Puts sin and cos of quadrant * pi/2 + r in place, for their values s, c at
// r: the quadrant turns (s, c) a quarter at a time.
template <class T, class Neg>
void place(unsigned quadrant, T s, T c, Neg neg, T* sin_out, T* cos_out) {
    switch (quadrant) {
        case 0: *sin_out = s; *cos_out = c; break;
        case 1: *sin_out = c; *cos_out = neg(s); break;
        case 2: *sin_out = neg(s); *cos_out = neg(c); break;
        default: *sin_out = neg(c); *cos_out = s; break;
    }
}

}  // namespace

namespace detail {

void sincos_approximation(float x, double* sin_out, double* cos_out) noexcept {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const ReducedFast reduced = reduce_fast(bits & 0x7FFFFFFF);
    double s = 0;
    double c = 0;
    sincos_kernel(reduced.r, &s, &c);
    place(reduced.quadrant, s, c, [](double v) { return -v; }, sin_out, cos_out);
    if ((bits >> 31) != 0) *sin_out = -*sin_out;
}

}  // namespace detail

void sincosf(float x, float* sin_out, float* cos_out) noexcept {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t abs_bits = bits & 0x7FFFFFFF;
    if (abs_bits >= 0x7F800000) {  // infinity or NaN
        *sin_out = detail::canonical_nan_f;
        *cos_out = detail::canonical_nan_f;
        return;
    }
    const bool negative = (bits >> 31) != 0;
    const ReducedFast fast = reduce_fast(abs_bits);
    double s = 0;
    double c = 0;
    sincos_kernel(fast.r, &s, &c);
    double sd = 0;
    double cd = 0;
    place(fast.quadrant, s, c, [](double v) { return -v; }, &sd, &cd);
    if (negative) sd = -sd;
    const bool sin_done = detail::round_if_certain(sd, sin_out);
    const bool cos_done = detail::round_if_certain(cd, cos_out);
    if (sin_done && cos_done) return;

    const ReducedAngle reduced = reduce_any(abs_bits);
    DoubleDouble s_acc{};
    DoubleDouble c_acc{};
    sincos_kernel_accurate(reduced.r, &s_acc, &c_acc);
    DoubleDouble sin_acc{};
    DoubleDouble cos_acc{};
    place(reduced.quadrant, s_acc, c_acc, detail::dd_neg, &sin_acc, &cos_acc);
    if (negative) sin_acc = detail::dd_neg(sin_acc);
    if (!sin_done) *sin_out = detail::round_to_float(sin_acc);
    if (!cos_done) *cos_out = detail::round_to_float(cos_acc);
}

}  // namespace quillmere_scenery_bake::portable_math
