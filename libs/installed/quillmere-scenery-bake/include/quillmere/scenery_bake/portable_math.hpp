#pragma once

// Portable math: functions whose results are the same bits on every CPU, byte
// order, compiler and C library. Each is correctly rounded (round to nearest,
// ties to even) for every input and is built only on IEEE-754 basic
// operations, so nothing depends on the platform's C library.
//
// Special values follow C's rules (ISO C Annex F). Every NaN result is the
// positive quiet NaN with an all-zero payload: bits 0x7FC00000 for float and
// 0x7FF8000000000000 for double, whatever NaN came in.
namespace quillmere_scenery_bake::portable_math {

// Correctly rounded (round to nearest, ties to even) for every input, in any
// build: sin and cos of x in binary32, returned together.
void sincosf(float x, float* sin_out, float* cos_out) noexcept;
float atanf(float x) noexcept;
float atan2f(float y, float x) noexcept;   // same special-value rules as C's atan2f (signed zeros, infinities, NaN)
double pow(double x, double y) noexcept;   // correctly rounded binary64; C's special-value rules for pow

}  // namespace quillmere_scenery_bake::portable_math
