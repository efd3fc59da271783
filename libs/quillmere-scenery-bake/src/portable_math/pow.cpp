// pow in binary64, correctly rounded, computed by MPFR: x and y convert to
// 53-bit MPFR numbers exactly, mpfr_pow rounds x^y to nearest in an exponent
// range cut to binary64's (emin -1073, emax 1024), and mpfr_subnormalize
// rounds again at subnormal precision where the result is that small, so
// overflow, underflow and subnormal results are rounded as binary64 rounds
// them. mpfr_pow follows C's rules for the special values (pow(x, +-0) = 1
// and pow(1, y) = 1 even for NaN, pow(-1, +-inf) = 1, signed zeros and
// infinities, NaN for a negative x and a non-integer y).
//
// MPFR's exponent range is per thread (Debian builds it thread-safe); it is
// set for each call and restored afterwards, so other users of MPFR in the
// process see no change.
#include "double_double.hpp"

#include <quillmere/scenery_bake/portable_math.hpp>

#include <mpfr.h>

namespace quillmere_scenery_bake::portable_math {

double pow(double x, double y) noexcept {
    const mpfr_exp_t saved_emin = mpfr_get_emin();
    const mpfr_exp_t saved_emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);

    mp_limb_t x_limbs[(53 - 1) / GMP_NUMB_BITS + 1];
    mp_limb_t y_limbs[(53 - 1) / GMP_NUMB_BITS + 1];
    mp_limb_t result_limbs[(53 - 1) / GMP_NUMB_BITS + 1];
    mpfr_t mx;
    mpfr_t my;
    mpfr_t result;
    mpfr_custom_init(x_limbs, 53);
    mpfr_custom_init(y_limbs, 53);
    mpfr_custom_init(result_limbs, 53);
    mpfr_custom_init_set(mx, MPFR_NAN_KIND, 0, 53, x_limbs);
    mpfr_custom_init_set(my, MPFR_NAN_KIND, 0, 53, y_limbs);
    mpfr_custom_init_set(result, MPFR_NAN_KIND, 0, 53, result_limbs);

    mpfr_set_d(mx, x, MPFR_RNDN);
    mpfr_set_d(my, y, MPFR_RNDN);
    int inexact = mpfr_pow(result, mx, my, MPFR_RNDN);
    inexact = mpfr_subnormalize(result, inexact, MPFR_RNDN);
    (void)inexact;
    const double value = mpfr_nan_p(result) != 0 ? detail::canonical_nan : mpfr_get_d(result, MPFR_RNDN);

    mpfr_set_emin(saved_emin);
    mpfr_set_emax(saved_emax);
    return value;
}

}  // namespace quillmere_scenery_bake::portable_math
