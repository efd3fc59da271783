// pow's last resorts: exact powers, and enclosures of x^y at any precision.
//
// Exact powers (pow_exact). Write x = X 2^a with X odd and y = Y 2^q with Y
// odd. If x^y = Q 2^b with Q odd (a dyadic number), then:
//   - X = 1: x^y = 2^(a y), dyadic exactly when a y is an integer;
//   - X > 1: y > 0 (X^-n is never dyadic), and either y is an integer n, with
//     Q = X^n, or q = -j < 0 with 2^j dividing a and X = W^(2^j) for an odd
//     integer W (raise both sides to the power 2^j: X^Y = Q^(2^j) with Y odd,
//     and unique factorisation makes every prime's exponent in X a multiple
//     of 2^j), with Q = W^Y.
// Every midpoint between two doubles, the overflow threshold
// (2^54 - 1) 2^970 and every double has an odd part below 2^54. With
// X >= 3 that needs X^n < 2^54 or W^Y < 2^54, so n, Y <= 34, and
// X = W^(2^j) < 2^53 needs j <= 5. pow_exact tries exactly these cases with
// integers and rounds Q 2^b itself, so after it no x^y left is a midpoint.
//
// Enclosures (pow_multiprecision). Fixed-point numbers of F fractional bits
// (F a multiple of 32, unsigned, 64 integer bits), each operation truncating
// (error below one unit 2^-F; "u" below). With m in [1, 2) and x = m 2^e:
//   ln 2 = 2 atanh(1/3) and ln m = 2 atanh(s), s = (m - 1)/(m + 1) < 1/3, by
//     the series sum s^(2j+1)/(2j+1) (powers of s by repeated products with
//     s^2, each term divided by 2j+1), until a power truncates to zero. With
//     s within 1 u and s^2 within 2 u, each power stays within 2 u and each
//     term within 3 u; the tail after the last term is below 2.25 u. So
//     atanh(s) is within 3J + 3 u for J terms, and 2 atanh(s) within 6J + 6 u.
//   |ln x| = |e| ln 2 +- ln m: within |e| err(ln 2) + err(ln m).
//   |z| = |y| |ln x| = Y' |ln x| 2^q' (Y' the integer significand of y):
//     within |y| err(ln x) + 1 u (the shift truncates).
//   |z| = k ln 2 + r with 0 <= r < ln 2 (k found from a double estimate and
//     corrected exactly); r within err(z) + k err(ln 2). For z < 0,
//     x^y = 2^-(k+1) e^(ln 2 - r), and ln 2 - r adds err(ln 2).
//   e^r = sum r^n/n! for r <= ln 2 (plus its error): each term by one product
//     and one division, within 2.5 u, the tail below 3 u: within 3N + 3 u for
//     N terms, plus 2.01 err(r) for the error of r (e^r' <= 2.01 there).
// The enclosure E +- err(E) of x^y / 2^k' (E in [1, 2.01]) has both ends
// rounded to binary64 (subnormals and overflow included); when they agree,
// that is the correctly rounded x^y. Otherwise F doubles. x^y is not a
// midpoint (pow_exact took those), so some F decides it. Error counts are
// kept in doubles and rounded up by a factor 1 + 2^-20 at the end.
// pow_out_of_range has bounded |z| by 746.2 before, so k < 1077 and every
// fixed-point number here stays below 2^63.
#include "pow_stages.hpp"

#include "double_double.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillmere_scenery_bake::portable_math::detail {
namespace {

using Limbs = std::vector<std::uint32_t>;  // least significant first

bool bit_at(const Limbs& v, long i) noexcept {
    if (i < 0) return false;
    const auto limb = static_cast<std::size_t>(i / 32);
    return limb < v.size() && ((v[limb] >> (i % 32)) & 1U) != 0;
}

long bit_length(const Limbs& v) noexcept {
    for (std::size_t i = v.size(); i-- > 0;) {
        if (v[i] != 0) return static_cast<long>(i) * 32 + 32 - std::countl_zero(v[i]);
    }
    return 0;
}

// u * 2^scale for a nonzero integer u, rounded to binary64: to nearest, ties
// to even, subnormals below 2^-1022, infinity from the overflow threshold on.
double round_dyadic(const Limbs& u, long scale) noexcept {
    const long length = bit_length(u);
    const long top = length - 1 + scale;  // u 2^scale lies in [2^top, 2^(top+1))
    if (top > 1023) return std::bit_cast<double>(std::uint64_t{0x7FF0000000000000});
    const long keep = top + 1075 < 53 ? top + 1075 : 53;  // significant bits kept
    if (keep < 0) return 0.0;                               // below 2^-1075
    std::uint64_t q = 0;
    for (long i = length - 1; i >= length - keep; --i) q = (q << 1) | (bit_at(u, i) ? 1U : 0U);
    const long round_bit = length - keep - 1;
    bool sticky = false;
    for (long i = round_bit - 1; i >= 0 && !sticky; --i) sticky = bit_at(u, i);
    if (bit_at(u, round_bit) && (sticky || (q & 1U) != 0)) ++q;
    if (keep < 53) return std::bit_cast<double>(q);  // q 2^-1074; 2^52 is 2^-1022
    long exponent = top;
    if (q == std::uint64_t{1} << 53) {
        q >>= 1;
        ++exponent;
        if (exponent > 1023) return std::bit_cast<double>(std::uint64_t{0x7FF0000000000000});
    }
    return std::bit_cast<double>((static_cast<std::uint64_t>(exponent + 1023) << 52) |
                                 (q & 0x000FFFFFFFFFFFFF));
}

// A finite nonzero |v| as significand * 2^exponent, the significand an
// integer below 2^53.
struct Decomposed {
    std::uint64_t significand;
    int exponent;
};

Decomposed decompose(double v) noexcept {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(v) & 0x7FFFFFFFFFFFFFFF;
    const auto biased = static_cast<int>(b >> 52);
    const std::uint64_t fraction = b & 0x000FFFFFFFFFFFFF;
    if (biased == 0) return {fraction, -1074};
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// The same with an odd significand.
Decomposed decompose_odd(double v) noexcept {
    Decomposed d = decompose(v);
    const int zeros = std::countr_zero(d.significand);
    return {d.significand >> zeros, d.exponent + zeros};
}

// base^n if it stays below 2^54, else 0.
std::uint64_t small_power(std::uint64_t base, std::uint64_t n) noexcept {
    constexpr std::uint64_t limit = std::uint64_t{1} << 54;
    std::uint64_t result = 1;
    for (std::uint64_t i = 0; i < n; ++i) {
        if (result > limit / base) return 0;
        result *= base;
    }
    return result;
}

// -------------------------------------------------------------- fixed point

// Unsigned fixed-point numbers: `limbs` 32-bit limbs, the lowest `frac`
// of them after the binary point, two before it.
class FixedPoint {
public:
    explicit FixedPoint(int frac_limbs)
        : frac_(static_cast<std::size_t>(frac_limbs)), size_(frac_ + 2) {}

    [[nodiscard]] long frac_bits() const noexcept { return static_cast<long>(frac_) * 32; }

    [[nodiscard]] Limbs integer(std::uint64_t v) const {
        Limbs r(size_, 0);
        r[frac_] = static_cast<std::uint32_t>(v);
        r[frac_ + 1] = static_cast<std::uint32_t>(v >> 32);
        return r;
    }

    // An integer below 2^64 in units of 2^-F (not scaled).
    [[nodiscard]] Limbs units(std::uint64_t v) const {
        Limbs r(size_, 0);
        r[0] = static_cast<std::uint32_t>(v);
        if (size_ > 1) r[1] = static_cast<std::uint32_t>(v >> 32);
        return r;
    }

    [[nodiscard]] static bool is_zero(const Limbs& a) noexcept {
        for (const std::uint32_t l : a) {
            if (l != 0) return false;
        }
        return true;
    }

    [[nodiscard]] static bool less(const Limbs& a, const Limbs& b) noexcept {
        for (std::size_t i = a.size(); i-- > 0;) {
            if (a[i] != b[i]) return a[i] < b[i];
        }
        return false;
    }

    [[nodiscard]] static Limbs add(const Limbs& a, const Limbs& b) {
        Limbs r(a.size());
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::uint64_t t = std::uint64_t{a[i]} + b[i] + carry;
            r[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        return r;
    }

    // a - b for a >= b.
    [[nodiscard]] static Limbs sub(const Limbs& a, const Limbs& b) {
        Limbs r(a.size());
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::uint64_t t = std::uint64_t{a[i]} - b[i] - borrow;
            r[i] = static_cast<std::uint32_t>(t);
            borrow = (t >> 32) != 0 ? 1 : 0;
        }
        return r;
    }

    // a * b, truncated to F fractional bits.
    [[nodiscard]] Limbs mul(const Limbs& a, const Limbs& b) const {
        std::vector<std::uint64_t> wide(2 * size_ + 1, 0);
        for (std::size_t i = 0; i < size_; ++i) {
            if (a[i] == 0) continue;
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < size_; ++j) {
                const std::uint64_t t = std::uint64_t{a[i]} * b[j] + wide[i + j] + carry;
                wide[i + j] = t & 0xFFFFFFFF;
                carry = t >> 32;
            }
            wide[i + size_] += carry;
        }
        Limbs r(size_);
        for (std::size_t i = 0; i < size_; ++i) r[i] = static_cast<std::uint32_t>(wide[i + frac_]);
        return r;
    }

    // a * m, exact.
    [[nodiscard]] static Limbs mul_small(const Limbs& a, std::uint32_t m) {
        Limbs r(a.size());
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::uint64_t t = std::uint64_t{a[i]} * m + carry;
            r[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        return r;
    }

    // floor(a / d).
    [[nodiscard]] static Limbs div_small(const Limbs& a, std::uint32_t d) {
        Limbs r(a.size());
        std::uint64_t rest = 0;
        for (std::size_t i = a.size(); i-- > 0;) {
            const std::uint64_t t = (rest << 32) | a[i];
            r[i] = static_cast<std::uint32_t>(t / d);
            rest = t % d;
        }
        return r;
    }

    // floor(a * 2^-n).
    [[nodiscard]] static Limbs shift_right(const Limbs& a, long n) {
        Limbs r(a.size(), 0);
        const long length = static_cast<long>(a.size()) * 32;
        for (long i = 0; i + n < length; ++i) {
            if (bit_at(a, i + n)) r[static_cast<std::size_t>(i / 32)] |= 1U << (i % 32);
        }
        return r;
    }

    // a * 2^n, for a result that fits.
    [[nodiscard]] static Limbs shift_left(const Limbs& a, long n) {
        Limbs r(a.size(), 0);
        const long length = static_cast<long>(a.size()) * 32;
        for (long i = n; i < length; ++i) {
            if (bit_at(a, i - n)) r[static_cast<std::size_t>(i / 32)] |= 1U << (i % 32);
        }
        return r;
    }

    // floor(n 2^F / d) for integers n < d < 2^62, one bit at a time.
    [[nodiscard]] Limbs quotient(std::uint64_t n, std::uint64_t d) const {
        Limbs r(size_, 0);
        std::uint64_t rest = n;
        for (long i = frac_bits() - 1; i >= 0; --i) {
            rest <<= 1;
            if (rest >= d) {
                rest -= d;
                r[static_cast<std::size_t>(i / 32)] |= 1U << (i % 32);
            }
        }
        return r;
    }

    // The value, from its top limbs down to 2^-128 (relative error below
    // 2^-40 for values of at least 2^-80).
    [[nodiscard]] double approximate(const Limbs& a) const noexcept {
        double v = 0;
        for (std::size_t i = size_; i-- > 0;) {
            const long weight = 32 * (static_cast<long>(i) - static_cast<long>(frac_));
            if (weight < -160) break;
            v += static_cast<double>(a[i]) * power_of_two(static_cast<int>(weight));
        }
        return v;
    }

private:
    std::size_t frac_;
    std::size_t size_;
};

struct WithError {
    Limbs value;
    double error;  // in units of 2^-F
};

// atanh(s) for s = s' within 1 unit, 0 <= s <= 1/3.
WithError atanh_series(const FixedPoint& fp, const Limbs& s) {
    const Limbs s2 = fp.mul(s, s);
    Limbs power = s;
    Limbs sum = fp.units(0);
    double terms = 0;
    for (std::uint32_t j = 0; !FixedPoint::is_zero(power); ++j) {
        sum = FixedPoint::add(sum, FixedPoint::div_small(power, 2 * j + 1));
        power = fp.mul(power, s2);
        terms += 1;
    }
    return {sum, 3 * terms + 3};
}

// e^r for r = r' within r_error units, 0 <= r' <= ln 2 + 2^-100.
WithError exp_series(const FixedPoint& fp, const Limbs& r, double r_error) {
    Limbs term = fp.integer(1);
    Limbs sum = term;
    double terms = 0;
    for (std::uint32_t n = 1; !FixedPoint::is_zero(term); ++n) {
        term = FixedPoint::div_small(fp.mul(term, r), n);
        sum = FixedPoint::add(sum, term);
        terms += 1;
    }
    return {sum, 3 * terms + 3 + 2.01 * r_error};
}

}  // namespace

bool pow_exact(double x, double y, double* out) noexcept {
    const Decomposed xd = decompose_odd(x);  // x = X 2^a
    const Decomposed yd = decompose_odd(y);  // |y| = Y 2^q
    const bool y_negative = y < 0;
    const long a = xd.exponent;
    const long q = yd.exponent;
    const std::uint64_t big = std::uint64_t{1} << 20;
    if (xd.significand == 1) {
        // x^y = 2^t with t = a y, when that is an integer.
        if (a == 0) {
            *out = 1.0;
            return true;
        }
        long t = 0;
        if (q >= 0) {
            if (q > 20 || yd.significand > big) {
                t = 4096;  // |t| >= 2^20: far outside the range
            } else {
                t = (a < 0 ? -a : a) * static_cast<long>(yd.significand << q);
                if (t > 4096) t = 4096;
            }
        } else {
            if (-q > 20 || a % (1L << -q) != 0) return false;
            const long whole = (a < 0 ? -a : a) >> -q;
            t = yd.significand > big ? 4096 : whole * static_cast<long>(yd.significand);
            if (t > 4096) t = 4096;
        }
        if ((a < 0) != y_negative) t = -t;
        *out = round_dyadic(Limbs{1}, t);
        return true;
    }
    if (y_negative) return false;
    std::uint64_t odd_part = 0;
    long exponent = 0;
    if (q >= 0) {
        if (q > 6 || yd.significand > 64) return false;
        const std::uint64_t n = yd.significand << q;
        odd_part = small_power(xd.significand, n);
        exponent = a * static_cast<long>(n);
    } else {
        const long j = -q;
        if (j > 5 || a % (1L << j) != 0 || yd.significand > 64) return false;
        std::uint64_t w = xd.significand;
        for (long i = 0; i < j; ++i) {
            const auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(w)));
            if (root * root != w) return false;
            w = root;
        }
        odd_part = small_power(w, yd.significand);
        exponent = (a / (1L << j)) * static_cast<long>(yd.significand);
    }
    if (odd_part == 0) return false;
    *out = round_dyadic(Limbs{static_cast<std::uint32_t>(odd_part), static_cast<std::uint32_t>(odd_part >> 32)},
                        exponent);
    return true;
}

double pow_multiprecision(double x, double y) noexcept {
    // x = M 2^(e - 52) with M in [2^52, 2^53): m = M 2^-52 in [1, 2).
    Decomposed xd = decompose(x);
    while (xd.significand < (std::uint64_t{1} << 52)) {
        xd.significand <<= 1;
        --xd.exponent;
    }
    const long e = xd.exponent + 52;
    const std::uint64_t m_units = xd.significand;
    const std::uint64_t one = std::uint64_t{1} << 52;
    const Decomposed yd = decompose(y);  // |y| = Y 2^q
    const bool y_negative = y < 0;
    const long y_top = yd.exponent + 53;  // |y| < 2^y_top
    const std::uint64_t abs_e = static_cast<std::uint64_t>(e < 0 ? -e : e);

    // |ln x| in fixed point, with its error in units.
    const auto log_of_x = [&](const FixedPoint& fp, WithError* ln2_out) {
        const WithError half_ln2 = atanh_series(fp, fp.quotient(1, 3));
        *ln2_out = {FixedPoint::mul_small(half_ln2.value, 2), 2 * half_ln2.error};
        const WithError half_ln_m = atanh_series(fp, fp.quotient(m_units - one, m_units + one));
        const Limbs ln_m = FixedPoint::mul_small(half_ln_m.value, 2);
        const Limbs e_ln2 = FixedPoint::mul_small(ln2_out->value, static_cast<std::uint32_t>(abs_e));
        // e ln 2 > ln m for e < 0: ln m < ln 2 - 2^-53, far beyond the errors.
        return WithError{e < 0 ? FixedPoint::sub(e_ln2, ln_m) : FixedPoint::add(e_ln2, ln_m),
                         static_cast<double>(abs_e) * ln2_out->error + 2 * half_ln_m.error};
    };

    for (long precision = 192;; precision *= 2) {
        // |y| err(ln x) must stay small: |y| < 2^y_top adds y_top bits.
        const long bits = precision + (y_top > 0 ? y_top : 0);
        const FixedPoint fp(static_cast<int>((bits + 31) / 32));
        const long frac = fp.frac_bits();
        WithError ln2_with_error;
        const WithError ln_x_with_error = log_of_x(fp, &ln2_with_error);
        const Limbs& ln2_limbs = ln2_with_error.value;
        const double ln2_error = ln2_with_error.error;
        const Limbs& ln_x = ln_x_with_error.value;
        const double ln_x_error = ln_x_with_error.error;
        const bool z_negative = (e < 0) != y_negative;

        // |z| = Y |ln x| 2^q.
        const auto y_low = static_cast<std::uint32_t>(yd.significand);
        const auto y_high = static_cast<std::uint32_t>(yd.significand >> 32);
        Limbs z = FixedPoint::add(FixedPoint::mul_small(ln_x, y_low),
                                  FixedPoint::shift_left(FixedPoint::mul_small(ln_x, y_high), 32));
        double z_error = static_cast<double>(yd.significand) * ln_x_error;
        if (yd.exponent >= 0) {
            z = FixedPoint::shift_left(z, yd.exponent);
            z_error = std::ldexp(z_error, yd.exponent);
        } else {
            z = FixedPoint::shift_right(z, -yd.exponent);
            z_error = std::ldexp(z_error, yd.exponent) + 1;
        }

        // |z| = k ln 2 + r, 0 <= r < ln 2.
        const double k_estimate = std::floor(fp.approximate(z) / 0.6931471805599453);
        std::uint32_t k = k_estimate > 0 ? static_cast<std::uint32_t>(k_estimate) : 0;
        Limbs k_ln2 = FixedPoint::mul_small(ln2_limbs, k);
        while (FixedPoint::less(z, k_ln2)) {
            --k;
            k_ln2 = FixedPoint::sub(k_ln2, ln2_limbs);
        }
        Limbs r = FixedPoint::sub(z, k_ln2);
        while (!FixedPoint::less(r, ln2_limbs)) {
            r = FixedPoint::sub(r, ln2_limbs);
            ++k;
        }
        double r_error = z_error + static_cast<double>(k) * ln2_error;
        long scale = static_cast<long>(k);
        if (z_negative) {  // e^-|z| = 2^-(k+1) e^(ln 2 - r)
            r = FixedPoint::sub(ln2_limbs, r);
            r_error += ln2_error;
            scale = -scale - 1;
        }

        const WithError power = exp_series(fp, r, r_error);
        const double error_units = std::ceil(power.error * (1 + 0x1p-20)) + 1;
        if (!(error_units < std::ldexp(1.0, static_cast<int>(frac) - 8))) continue;
        // The count (an integer once rounded up) as a fixed-point number.
        const Decomposed count = decompose(error_units);
        const Limbs error = count.exponent >= 0 ? FixedPoint::shift_left(fp.units(count.significand), count.exponent)
                                                : FixedPoint::shift_right(fp.units(count.significand), -count.exponent);
        const Limbs low = FixedPoint::sub(power.value, error);
        const Limbs high = FixedPoint::add(power.value, error);
        const double low_rounded = round_dyadic(low, scale - frac);
        const double high_rounded = round_dyadic(high, scale - frac);
        if (std::bit_cast<std::uint64_t>(low_rounded) == std::bit_cast<std::uint64_t>(high_rounded)) {
            return low_rounded;
        }
    }
}

}  // namespace quillmere_scenery_bake::portable_math::detail
