#pragma once

// The double-precision approximations the binary32 functions round from,
// before their rounding test. The verification program uses them to find the
// inputs whose values lie closest to a rounding boundary; the functions
// themselves are in quillmere/scenery_bake/portable_math.hpp (pow's stages
// are in pow_stages.hpp).

namespace quillmere_scenery_bake::portable_math::detail {

// sin(x) and cos(x) for finite x, each within a relative fast_path_error.
void sincos_approximation(float x, double* sin_out, double* cos_out) noexcept;

// atan(x) for finite x, within a relative fast_path_error.
double atan_approximation(float x) noexcept;

// atan2(y, x) for finite x and y not both zero, within a relative
// fast_path_error.
double atan2_approximation(float y, float x) noexcept;

}  // namespace quillmere_scenery_bake::portable_math::detail
