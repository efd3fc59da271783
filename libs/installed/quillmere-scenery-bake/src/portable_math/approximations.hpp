#pragma once

// The double-precision approximations the binary32 functions round from,
// before their rounding test, and pow's fast path. The verification program uses them to find the
// inputs whose values lie closest to a rounding boundary; the functions
// themselves are in quillmere/scenery_bake/portable_math.hpp.

namespace quillmere_scenery_bake::portable_math::detail {

// sin(x) and cos(x) for finite x, each within a relative fast_path_error.
void sincos_approximation(float x, double* sin_out, double* cos_out) noexcept;

// atan(x) for finite x, within a relative fast_path_error.
double atan_approximation(float x) noexcept;

// atan2(y, x) for finite x and y not both zero, within a relative
// fast_path_error.
double atan2_approximation(float y, float x) noexcept;

// pow's double-double fast path: sets *out to the correctly rounded x^y and
// returns true, or returns false when the input is left to MPFR.
bool pow_fast_path(double x, double y, double* out) noexcept;

}  // namespace quillmere_scenery_bake::portable_math::detail
