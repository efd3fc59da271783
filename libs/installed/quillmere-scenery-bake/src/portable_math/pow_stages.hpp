#pragma once

// The stages of the portable pow, from the cheapest to the last resort
// (pow.cpp runs them in this order). Each stage either decides x^y, correctly
// rounded to binary64, or leaves it to the next one. The verification program
// calls them one by one to count how far inputs go.

namespace quillmere_scenery_bake::portable_math::detail {

// Fast path, for finite x > 0 (normal) and finite y whose power is a normal
// double: sets *out and returns true, or returns false.
bool pow_fast_path(double x, double y, double* out) noexcept;

// The same in double-double arithmetic (x may be subnormal), 2^24 times more
// accurate: sets *out and returns true, or returns false.
bool pow_double_double_path(double x, double y, double* out) noexcept;

// Results far outside the range: for finite x > 0, x != 1 and finite y,
// sets *out to +inf when x^y > 2^1024 or to +0 when x^y < 2^-1075 and returns
// true; returns false, with |y ln x| < 746.2, otherwise.
bool pow_out_of_range(double x, double y, double* out) noexcept;

// Exact powers: for finite x > 0 and finite y != 0, when x^y is a dyadic
// number (an odd integer times a power of two) whose odd part is below 2^54,
// sets *out to x^y rounded to binary64 (ties to even, with subnormals and
// overflow) and returns true. Every midpoint between two doubles, and the
// overflow threshold, is such a number; any other x^y is not one.
bool pow_exact(double x, double y, double* out) noexcept;

// For finite x > 0, x != 1, finite y != 0 with |y ln x| < 746.2, where x^y
// is not one of pow_exact's numbers: x^y correctly rounded, from ever more precise
// multi-precision enclosures until one rounds to a single double.
double pow_multiprecision(double x, double y) noexcept;

}  // namespace quillmere_scenery_bake::portable_math::detail
