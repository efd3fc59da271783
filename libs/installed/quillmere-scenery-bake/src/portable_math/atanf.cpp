// atan and atan2 in binary32, correctly rounded, from one kernel: atanf(x) is
// the angle of the point (1, x).
//
// Reduction: with n = min(|x|, |y|) and d = max(|x|, |y|) (as doubles) and
// c = k/16 the sixteenth nearest n/d,
//     atan(n/d) = atan(c) + atan(t),   t = (n - c*d) / (d + c*n),  |t| <= 1/32.
// n - c*d and d + c*n are exact in double: c has at most 5 significant bits,
// and when k > 0 the two floats are within a factor 32 of each other, so each
// sum spans fewer than 53 bits. t is then the one rounding of a division
// (relative error 2^-53), and its exact remainder is at hand for the
// double-double path. The angle in the plane is
//     offset + sigma * (atan(c) + atan(t)),
// offset in {0, pi/2, pi} and sigma = +-1 by octant, negated for y < 0.
//
// Fast path: base = offset + sigma * atan(c) rounded to double, and the
// Taylor polynomial of atan(t) to degree 11 in double (truncation below
// 2^-63 relative). The result is at least half of |base| and of |atan(t)|
// (offset and atan(c) always outweigh |atan(t)| <= 1/32 when nonzero), so its
// relative error stays below 2^-50: checked against fast_path_error (2^-47).
//
// Slow path near a rounding boundary (about once in 2^22 calls): base and
// atan(t) in double-double, the polynomial to degree 19 (truncation below
// 2^-104), in all within 2^-98 relative. atan2 of two nonzero floats is never
// exactly a midpoint between floats.
#include "approximations.hpp"
#include "double_double.hpp"
#include "shared_constants.hpp"

#include <quillmere/scenery_bake/portable_math.hpp>

#include <bit>
#include <cstdint>

namespace quillmere_scenery_bake::portable_math {
namespace {

using detail::DoubleDouble;
using detail::inverse_odd;
using detail::pi;
using detail::pi_over_2;

constexpr DoubleDouble zero = {0.0, 0.0};

// atan(k/16), k = 0..16.
constexpr DoubleDouble atan_of_sixteenths[] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};


// The angle of (x, y), finite and not both zero, as
// sign * (base + sigma * atan(num / den)).
struct Reduced {
    DoubleDouble base;
    double sigma;
    double num;
    double den;
    bool negative;
};

Reduced reduce(float y, float x) noexcept {
    const double ax = x < 0 ? -static_cast<double>(x) : static_cast<double>(x);
    const double ay = y < 0 ? -static_cast<double>(y) : static_cast<double>(y);
    const bool steep = ay > ax;
    const double n = steep ? ax : ay;
    const double d = steep ? ay : ax;
    const int k = static_cast<int>((n / d) * 16.0 + 0.5);
    const double c = static_cast<double>(k) * 0.0625;
    const bool behind = std::bit_cast<std::uint32_t>(x) >> 31 != 0;
    // Octant by octant: atan(n/d) measured from the nearest axis.
    DoubleDouble offset = zero;
    double sigma = 1.0;
    if (!behind && steep) {
        offset = pi_over_2;
        sigma = -1.0;
    } else if (behind && !steep) {
        offset = pi;
        sigma = -1.0;
    } else if (behind && steep) {
        offset = pi_over_2;
    }
    const DoubleDouble a = atan_of_sixteenths[k];
    const DoubleDouble base = detail::dd_add(offset, sigma < 0 ? detail::dd_neg(a) : a);
    return {base, sigma, n - c * d, d + c * n, std::bit_cast<std::uint32_t>(y) >> 31 != 0};
}

double approximate(const Reduced& r) noexcept {
    const double t = r.num / r.den;
    const double t2 = t * t;
    double p = -inverse_odd[5].hi;
    p = p * t2 + inverse_odd[4].hi;
    p = p * t2 - inverse_odd[3].hi;
    p = p * t2 + inverse_odd[2].hi;
    p = p * t2 - inverse_odd[1].hi;
    const double angle = r.base.hi + r.sigma * (t + t * (t2 * p));
    return r.negative ? -angle : angle;
}

float accurate(const Reduced& r) noexcept {
    // t = num/den as a double-double: the remainder num - hi*den is exact.
    const double hi = r.num / r.den;
    const DoubleDouble p = detail::two_prod(hi, r.den);
    const double remainder = (r.num - p.hi) - p.lo;
    const DoubleDouble t = detail::fast_two_sum(hi, remainder / r.den);
    const DoubleDouble t2 = detail::dd_mul(t, t);
    const auto coefficient = [](int j) {
        return j % 2 != 0 ? detail::dd_neg(inverse_odd[j]) : inverse_odd[j];
    };
    DoubleDouble q = coefficient(9);
    for (int j = 8; j >= 0; --j) q = detail::dd_add(detail::dd_mul(q, t2), coefficient(j));
    DoubleDouble atan_t = detail::dd_mul(t, q);
    if (r.sigma < 0) atan_t = detail::dd_neg(atan_t);
    DoubleDouble angle = detail::dd_add(r.base, atan_t);
    if (r.negative) angle = detail::dd_neg(angle);
    return detail::round_to_float(angle);
}

float finish(const Reduced& r) noexcept {
    float out = 0;
    if (detail::round_if_certain(approximate(r), &out)) return out;
    return accurate(r);
}

// Rounded multiples of pi for the special cases.
constexpr float pi_f = std::bit_cast<float>(std::uint32_t{0x40490FDB});
constexpr float pi_over_2_f = std::bit_cast<float>(std::uint32_t{0x3FC90FDB});
constexpr float pi_over_4_f = std::bit_cast<float>(std::uint32_t{0x3F490FDB});
constexpr float three_pi_over_4_f = std::bit_cast<float>(std::uint32_t{0x4016CBE4});

float with_sign_of(float magnitude, float sign_source) noexcept {
    return std::bit_cast<std::uint32_t>(sign_source) >> 31 != 0 ? -magnitude : magnitude;
}

bool is_nan(float v) noexcept { return (std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFF) > 0x7F800000; }
bool is_inf(float v) noexcept { return (std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFF) == 0x7F800000; }

}  // namespace

namespace detail {

double atan_approximation(float x) noexcept { return approximate(reduce(x, 1.0f)); }
double atan2_approximation(float y, float x) noexcept { return approximate(reduce(y, x)); }

}  // namespace detail

float atanf(float x) noexcept {
    if (is_nan(x)) return detail::canonical_nan_f;
    if (is_inf(x)) return with_sign_of(pi_over_2_f, x);
    return finish(reduce(x, 1.0f));
}

float atan2f(float y, float x) noexcept {
    if (is_nan(x) || is_nan(y)) return detail::canonical_nan_f;
    const bool behind = std::bit_cast<std::uint32_t>(x) >> 31 != 0;
    if (y == 0) return with_sign_of(behind ? pi_f : 0.0f, y);
    if (is_inf(y)) {
        if (is_inf(x)) return with_sign_of(behind ? three_pi_over_4_f : pi_over_4_f, y);
        return with_sign_of(pi_over_2_f, y);
    }
    if (is_inf(x)) return with_sign_of(behind ? pi_f : 0.0f, y);
    if (x == 0) return with_sign_of(pi_over_2_f, y);
    return finish(reduce(y, x));
}

}  // namespace quillmere_scenery_bake::portable_math
