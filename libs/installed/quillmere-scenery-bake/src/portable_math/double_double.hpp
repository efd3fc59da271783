#pragma once

// Building blocks shared by the portable math functions: exact transformations
// of IEEE-754 binary64 sums and products, double-double arithmetic, and the
// final rounding to binary32.
//
// Everything here uses only + - * / and conversions, each rounded to nearest
// one by one (the library builds with -ffp-contract=off), so the results are
// the same bits on every IEEE-754 machine. No fused multiply-add is used:
// products are made exact with Dekker's splitting instead.

#include <bit>
#include <cstdint>

namespace quillmere_scenery_bake::portable_math::detail {

// hi + lo with |lo| <= half an ulp of hi.
struct DoubleDouble {
    double hi;
    double lo;
};

// s + e == a + b exactly (Knuth), for any a and b.
inline DoubleDouble two_sum(double a, double b) noexcept {
    const double s = a + b;
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// s + e == a + b exactly when a == 0 or |a| >= |b| (Dekker).
inline DoubleDouble fast_two_sum(double a, double b) noexcept {
    const double s = a + b;
    const double e = b - (s - a);
    return {s, e};
}

// a == hi + lo with hi and lo of at most 26 significant bits each (Veltkamp).
// |a| must stay below 2^995 so that the scaled copy does not overflow.
inline DoubleDouble split(double a) noexcept {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// p + e == a * b exactly (Dekker), barring overflow and underflow.
inline DoubleDouble two_prod(double a, double b) noexcept {
    const double p = a * b;
    const DoubleDouble as = split(a);
    const DoubleDouble bs = split(b);
    const double e = (((as.hi * bs.hi - p) + as.hi * bs.lo) + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, e};
}

// Double-double sum, relative error below 2^-103 for any signs.
inline DoubleDouble dd_add(DoubleDouble a, DoubleDouble b) noexcept {
    DoubleDouble s = two_sum(a.hi, b.hi);
    const DoubleDouble t = two_sum(a.lo, b.lo);
    s.lo = s.lo + t.hi;
    s = fast_two_sum(s.hi, s.lo);
    s.lo = s.lo + t.lo;
    return fast_two_sum(s.hi, s.lo);
}

inline DoubleDouble dd_neg(DoubleDouble a) noexcept { return {-a.hi, -a.lo}; }

// Double-double product, relative error below 2^-102.
inline DoubleDouble dd_mul(DoubleDouble a, DoubleDouble b) noexcept {
    DoubleDouble p = two_prod(a.hi, b.hi);
    p.lo = p.lo + (a.hi * b.lo + a.lo * b.hi);
    return fast_two_sum(p.hi, p.lo);
}

// 2^k for -1022 <= k <= 1023, built from its bits.
inline double power_of_two(int k) noexcept {
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

inline constexpr float canonical_nan_f = std::bit_cast<float>(std::uint32_t{0x7FC00000});
inline constexpr double canonical_nan = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});

// Bound on the relative error of the double-precision fast paths of the
// binary32 functions (each is shown to stay below 2^-50; this leaves a margin
// of 8). A result is accepted only if every value within this bound of the
// approximation rounds to the same float.
inline constexpr double fast_path_error = 0x1p-47;

// Rounds y to float if that is certain to give the correctly rounded value of
// a quantity known to lie within |y| * fast_path_error of y. Returns false
// when the interval straddles a rounding boundary.
inline bool round_if_certain(double y, float* out) noexcept {
    const double margin = (y < 0 ? -y : y) * fast_path_error;
    const float down = static_cast<float>(y - margin);
    const float up = static_cast<float>(y + margin);
    if (std::bit_cast<std::uint32_t>(down) != std::bit_cast<std::uint32_t>(up)) return false;
    *out = down;
    return true;
}

// The float nearest to hi + lo (ties to even), for a finite double-double.
// Rounding hi + lo to double first and then to float can only go wrong when
// the double lands exactly on a midpoint between two floats; the exact error
// of that first rounding then decides the direction.
inline float round_to_float(DoubleDouble v) noexcept {
    const DoubleDouble s = two_sum(v.hi, v.lo);
    const float f = static_cast<float>(s.hi);
    const double fd = static_cast<double>(f);
    if (s.lo == 0 || fd == s.hi) return f;
    // g: the float next to f on the side of s.hi (one step up or down in
    // magnitude; f keeps the sign of s.hi, and is finite for the bounded
    // values rounded here).
    const double magnitude = s.hi < 0 ? -s.hi : s.hi;
    const double f_magnitude = fd < 0 ? -fd : fd;
    const std::uint32_t f_bits = std::bit_cast<std::uint32_t>(f);
    const std::uint32_t g_bits = magnitude > f_magnitude ? f_bits + 1 : f_bits - 1;
    const double gd = static_cast<double>(std::bit_cast<float>(g_bits));
    if ((fd + gd) * 0.5 != s.hi) return f;  // not a midpoint: f is right
    // On a midpoint the exact remainder s.lo tells which way the value lies.
    const bool value_above = s.lo > 0;
    const bool g_above = gd > fd;
    return value_above == g_above ? std::bit_cast<float>(g_bits) : f;
}

}  // namespace quillmere_scenery_bake::portable_math::detail
