// Checks the portable math functions against independent oracles.
//
//   quillmere-verify-portable-math [--only NAME[,NAME...]] [--samples N]
//                                  [--pow-samples N] [--threads N]
//   quillmere-verify-portable-math --bench [--calls N]
//
// sincosf (both results) and atanf run on all 2^32 inputs, atan2f and pow on
// N samples each (10^9 by default) drawn from the baker's domains and from
// the whole range, plus hand-picked hard cases. The oracle for the binary32
// functions is LLVM's C library (correctly rounded); where it and the
// portable function disagree, MPFR decides. LLVM's C library of this Debian
// release has no binary64 pow; pow is screened with the C library's powl in
// x87 extended precision, trusted only outside a margin around each midpoint
// between two doubles. MPFR's pow rounded to binary64 (53 bits, binary64's
// exponent range, subnormals) decides every input the screen leaves, every
// disagreement, and audits one certain answer in 256. Without x87 extended
// precision MPFR decides every input. Results are compared bit for bit, any
// NaN equal to any NaN.
//
// Prints per function the inputs checked, the mismatches (with the first
// few inputs), the oracle's own errors, how many inputs took the slow path
// (for pow: were left by the fast path, and how many of those reached the
// exact or multi-precision stages), the inputs whose fast approximation lay
// closest to a rounding boundary, and the seconds taken. Exits 0 only when
// nothing mismatched.
//
// --bench prints the cost per call of each portable function and of the
// system C library's function over the baker's domains.

#include "approximations.hpp"
#include "pow_stages.hpp"
#include "double_double.hpp"

#include <quillmere/scenery_bake/portable_math.hpp>

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
float oracle_sinf(float);
float oracle_cosf(float);
float oracle_atanf(float);
float oracle_atan2f(float, float);
}

namespace pm = quillmere_scenery_bake::portable_math;
namespace detail = quillmere_scenery_bake::portable_math::detail;

namespace {

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

bool same(float a, float b) { return bits(a) == bits(b) || (a != a && b != b); }
bool same(double a, double b) { return bits(a) == bits(b) || (a != a && b != b); }

// ------------------------------------------------------------ MPFR oracles

// A binary format as MPFR sees it: its precision, its exponent range in
// MPFR's terms (significands in [1/2, 1): from the smallest subnormal's
// exponent to the largest finite value's) and the conversions of its values.
template <class Float>
struct BinaryFormat {
    mpfr_prec_t precision;
    mpfr_exp_t emin;
    mpfr_exp_t emax;
    int (*set)(mpfr_ptr, Float, mpfr_rnd_t);
    Float (*get)(mpfr_srcptr, mpfr_rnd_t);
};

constexpr BinaryFormat<float> binary32{24, -148, 128, mpfr_set_flt, mpfr_get_flt};
constexpr BinaryFormat<double> binary64{53, -1073, 1024, mpfr_set_d, mpfr_get_d};

// An MPFR number of a format's precision, cleared when it goes; made from a
// value of the format it holds that value exactly.
template <class Float>
class MpfrNumber {
public:
    explicit MpfrNumber(const BinaryFormat<Float>& format) { mpfr_init2(value_, format.precision); }
    MpfrNumber(const BinaryFormat<Float>& format, Float value) : MpfrNumber(format) {
        format.set(value_, value, MPFR_RNDN);
    }
    ~MpfrNumber() { mpfr_clear(value_); }
    MpfrNumber(const MpfrNumber&) = delete;
    MpfrNumber& operator=(const MpfrNumber&) = delete;

    operator mpfr_ptr() { return value_; }

private:
    mpfr_t value_;
};

// fn(args...) rounded to nearest in `format`, with its exponent range and
// subnormals.
template <class Float, class Fn, class... Args>
Float mpfr_rounded(const BinaryFormat<Float>& format, Fn fn, Args... args) {
    mpfr_set_emin(format.emin);
    mpfr_set_emax(format.emax);
    MpfrNumber<Float> out(format);
    int t = fn(out, MpfrNumber<Float>(format, args)..., MPFR_RNDN);
    t = mpfr_subnormalize(out, t, MPFR_RNDN);
    return format.get(out, MPFR_RNDN);
}

// ------------------------------------------------------------ bookkeeping

// How far a double approximation lies from the nearest midpoint between two
// floats, relative to its size: the smaller, the harder the input.
double boundary_distance(double v) {
    if (!(v == v) || v == 0) return 1.0;
    const float f = static_cast<float>(v);
    const double fd = static_cast<double>(f);
    const std::uint32_t b = bits(f);
    double best = 1.0;
    for (const std::uint32_t nb : {b + 1, b - 1}) {
        const float g = std::bit_cast<float>(nb);
        if (!(g == g) || std::isinf(g)) continue;
        const double mid = (fd + static_cast<double>(g)) * 0.5;
        best = std::min(best, std::fabs(v - mid) / std::fabs(v));
    }
    return best;
}

struct Hard {
    double distance;
    std::string text;
};

constexpr std::size_t hard_kept = 6;
constexpr std::size_t mismatches_kept = 5;

// Findings of one function, merged from every thread.
struct Report {
    std::string name;
    std::uint64_t checked = 0;
    std::uint64_t mismatches = 0;
    std::uint64_t oracle_errors = 0;
    std::uint64_t slow_path = 0;
    std::uint64_t last_resort = 0;  // pow: decided by pow_exact or pow_multiprecision
    std::uint64_t decided_by_mpfr = 0;   // pow: the screen was not certain
    std::uint64_t screened_by_mpfr = 0;  // pow: the screen was certain, MPFR audited or decided
    std::vector<std::string> first_mismatches;
    std::vector<Hard> hardest;
    double seconds = 0;

    void merge(const Report& other) {
        checked += other.checked;
        mismatches += other.mismatches;
        oracle_errors += other.oracle_errors;
        slow_path += other.slow_path;
        last_resort += other.last_resort;
        decided_by_mpfr += other.decided_by_mpfr;
        screened_by_mpfr += other.screened_by_mpfr;
        for (const auto& m : other.first_mismatches) {
            if (first_mismatches.size() < mismatches_kept) first_mismatches.push_back(m);
        }
        for (const auto& h : other.hardest) note_hard(h.distance, [&] { return h.text; });
    }

    template <class MakeText>
    void note_hard(double distance, MakeText make_text) {
        if (hardest.size() == hard_kept && distance >= hardest.back().distance) return;
        hardest.push_back({distance, make_text()});
        std::sort(hardest.begin(), hardest.end(),
                  [](const Hard& a, const Hard& b) { return a.distance < b.distance; });
        if (hardest.size() > hard_kept) hardest.pop_back();
    }

    void mismatch(const std::string& text) {
        ++mismatches;
        if (first_mismatches.size() < mismatches_kept) first_mismatches.push_back(text);
    }

    void print() const {
        std::printf("%s: %llu inputs checked, %llu mismatches, %llu oracle errors, %llu slow path, %.1f s\n",
                    name.c_str(), static_cast<unsigned long long>(checked),
                    static_cast<unsigned long long>(mismatches),
                    static_cast<unsigned long long>(oracle_errors),
                    static_cast<unsigned long long>(slow_path), seconds);
        if (last_resort != 0) {
            std::printf("  decided by the exact or multi-precision stages: %llu\n",
                        static_cast<unsigned long long>(last_resort));
        }
        if (decided_by_mpfr + screened_by_mpfr != 0) {
            std::printf("  decided by MPFR where the powl screen was not certain: %llu; "
                        "certain and checked against MPFR: %llu\n",
                        static_cast<unsigned long long>(decided_by_mpfr),
                        static_cast<unsigned long long>(screened_by_mpfr));
        }
        for (const auto& m : first_mismatches) std::printf("  mismatch: %s\n", m.c_str());
        for (const auto& h : hardest) {
            std::printf("  near a boundary (2^%.1f): %s\n", std::log2(h.distance), h.text.c_str());
        }
        std::fflush(stdout);
    }
};

// A float's or a double's bits, every hexadecimal digit shown.
template <class Float>
std::string hex(Float v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%0*llX", static_cast<int>(2 * sizeof v),
                  static_cast<unsigned long long>(bits(v)));
    return buf;
}

// Where the portable result and the oracle's differ, MPFR decides: a
// mismatch when the portable one is wrong, an oracle error when the
// oracle's is.
template <class Correct, class InputText>
void judge(Report& r, float portable, float oracle, Correct correct, InputText input_text) {
    if (same(portable, oracle)) return;
    const float m = correct();
    if (!same(portable, m)) r.mismatch(input_text() + " gave " + hex(portable) + " want " + hex(m));
    if (!same(oracle, m)) ++r.oracle_errors;
}

// Whether the fast path rounds a double approximation by itself.
bool rounds_on_fast_path(double approximation) {
    float ignored = 0;
    return detail::round_if_certain(approximation, &ignored);
}

// Runs work(chunk, report) for chunks 0..chunks-1 on `threads` threads and
// returns the merged report with the wall-clock time.
Report run_parallel(const std::string& name, std::uint64_t chunks, unsigned threads,
                    const std::function<void(std::uint64_t, Report&)>& work) {
    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::uint64_t> next{0};
    std::mutex merge_lock;
    Report total;
    total.name = name;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            Report mine;
            for (std::uint64_t c = next++; c < chunks; c = next++) work(c, mine);
            const std::lock_guard<std::mutex> lock(merge_lock);
            total.merge(mine);
        });
    }
    for (auto& th : pool) th.join();
    total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return total;
}

// A small fast generator; each chunk of samples is seeded by its index, so
// the samples do not depend on the number of threads.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
};

constexpr std::uint64_t exhaustive_chunk = std::uint64_t{1} << 22;  // 1024 chunks of 2^32

// Runs check(x, report) for every float x, in chunks on `threads` threads.
template <void (*check)(float, Report&)>
Report verify_every_float(const std::string& name, unsigned threads) {
    const auto check_chunk = [](std::uint64_t chunk, Report& r) {
        const std::uint64_t begin = chunk * exhaustive_chunk;
        for (std::uint64_t i = begin; i < begin + exhaustive_chunk; ++i) {
            check(std::bit_cast<float>(static_cast<std::uint32_t>(i)), r);
        }
    };
    return run_parallel(name, (std::uint64_t{1} << 32) / exhaustive_chunk, threads, check_chunk);
}

constexpr std::uint64_t sample_chunk = std::uint64_t{1} << 20;

// Chunk c of the samples draws from the generator seeded with c * step +
// offset.
struct SampleSeeds {
    std::uint64_t step;
    std::uint64_t offset;
};

// Runs hard_cases(report) on one thread, then sample(generator, report)
// `samples` times in chunks on `threads` threads; one report of both, with
// the time both took.
template <class HardCases, class Sample>
Report verify_samples(const std::string& name, std::uint64_t samples, unsigned threads, SampleSeeds seeds,
                      HardCases hard_cases, Sample sample) {
    Report hard = run_parallel(name, 1, 1, [&hard_cases](std::uint64_t, Report& r) { hard_cases(r); });
    const std::uint64_t chunks = (samples + sample_chunk - 1) / sample_chunk;
    Report total = run_parallel(name, chunks, threads, [&](std::uint64_t chunk, Report& r) {
        SplitMix g{chunk * seeds.step + seeds.offset};
        const std::uint64_t end = std::min(samples, (chunk + 1) * sample_chunk);
        for (std::uint64_t i = chunk * sample_chunk; i < end; ++i) sample(g, r);
    });
    const double seconds = total.seconds + hard.seconds;
    total.merge(hard);
    total.seconds = seconds;
    return total;
}

// ------------------------------------------------------------ sincosf

void check_sincos(float x, Report& r) {
    float s = 0;
    float c = 0;
    pm::sincosf(x, &s, &c);
    ++r.checked;
    judge(r, s, oracle_sinf(x), [x] { return mpfr_rounded(binary32, mpfr_sin, x); },
          [x] { return "sin " + hex(x); });
    judge(r, c, oracle_cosf(x), [x] { return mpfr_rounded(binary32, mpfr_cos, x); },
          [x] { return "cos " + hex(x); });
    if (std::isfinite(x)) {
        double sd = 0;
        double cd = 0;
        detail::sincos_approximation(x, &sd, &cd);
        if (!rounds_on_fast_path(sd) || !rounds_on_fast_path(cd)) ++r.slow_path;
        r.note_hard(boundary_distance(sd), [&] { return "sin " + hex(x) + " -> " + hex(s); });
        r.note_hard(boundary_distance(cd), [&] { return "cos " + hex(x) + " -> " + hex(c); });
    }
}

// ------------------------------------------------------------ atanf

void check_atan(float x, Report& r) {
    const float a = pm::atanf(x);
    ++r.checked;
    judge(r, a, oracle_atanf(x), [x] { return mpfr_rounded(binary32, mpfr_atan, x); },
          [x] { return hex(x); });
    if (std::isfinite(x)) {
        const double ad = detail::atan_approximation(x);
        if (!rounds_on_fast_path(ad)) ++r.slow_path;
        r.note_hard(boundary_distance(ad), [&] { return hex(x) + " -> " + hex(a); });
    }
}

Report verify_sincosf(unsigned threads) { return verify_every_float<check_sincos>("sincosf", threads); }
Report verify_atanf(unsigned threads) { return verify_every_float<check_atan>("atanf", threads); }

// ------------------------------------------------------------ atan2f

constexpr std::uint32_t special_floats[] = {
    0x00000000, 0x80000000, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00001, 0x7F800001,
    0x00000001, 0x80000001, 0x007FFFFF, 0x00800000, 0x80800000, 0x7F7FFFFF, 0xFF7FFFFF,
    0x3F800000, 0xBF800000, 0x3F000000, 0x40490FDB, 0x3D000000, 0x3D000001, 0x3CFFFFFF,
    0x33800000, 0x4B800000, 0x3F7FFFFF, 0x3F800001};

void check_atan2(float y, float x, Report& r) {
    const float a = pm::atan2f(y, x);
    ++r.checked;
    const auto input = [y, x] { return "y=" + hex(y) + " x=" + hex(x); };
    judge(r, a, oracle_atan2f(y, x), [y, x] { return mpfr_rounded(binary32, mpfr_atan2, y, x); },
          input);
    if (std::isfinite(x) && std::isfinite(y) && (x != 0 || y != 0)) {
        const double ad = detail::atan2_approximation(y, x);
        if (!rounds_on_fast_path(ad)) ++r.slow_path;
        r.note_hard(boundary_distance(ad), [&] { return input() + " -> " + hex(a); });
    }
}

// One sample: quaternion-like components in [-1, 1], any two floats, or two
// floats of nearby exponents (ratios near every table point).
void atan2_sample(SplitMix& g, Report& r) {
    const std::uint64_t kind = g.next() % 3;
    if (kind == 0) {
        const float y = static_cast<float>(g.unit() * 2.0 - 1.0);
        const float x = static_cast<float>(g.unit() * 2.0 - 1.0);
        check_atan2(y, x, r);
    } else if (kind == 1) {
        const std::uint64_t b = g.next();
        check_atan2(std::bit_cast<float>(static_cast<std::uint32_t>(b)), std::bit_cast<float>(static_cast<std::uint32_t>(b >> 32)), r);
    } else {
        const std::uint64_t b = g.next();
        const std::uint32_t y = static_cast<std::uint32_t>(b);
        const std::int64_t shift = static_cast<std::int64_t>((b >> 32) % 13) - 6;
        std::uint32_t x = static_cast<std::uint32_t>(b >> 40) & 0x807FFFFF;
        const std::int64_t ye = static_cast<std::int64_t>((y >> 23) & 0xFF);
        const std::int64_t xe = std::clamp<std::int64_t>(ye + shift, 0, 254);
        x |= static_cast<std::uint32_t>(xe) << 23;
        check_atan2(std::bit_cast<float>(y), std::bit_cast<float>(x), r);
    }
}

Report verify_atan2f(std::uint64_t samples, unsigned threads) {
    const auto special_pairs = [](Report& r) {
        for (const std::uint32_t y : special_floats) {
            for (const std::uint32_t x : special_floats) check_atan2(std::bit_cast<float>(y), std::bit_cast<float>(x), r);
        }
    };
    return verify_samples("atan2f", samples, threads, {0x632BE59BD9B4E019ULL, 1}, special_pairs, atan2_sample);
}

// ------------------------------------------------------------ pow

// The screen for pow: the C library's powl in x87 extended precision (64-bit
// significands), an oracle independent of the portable code. It is trusted
// only to within pow_screen_margin, relative: 2^-60 is 8 to 16 units in the
// last place of a 64-bit significand, against the one or two the C library
// documents for powl. One certain answer in 256 (chosen by a hash of the
// input, so the same ones for any number of threads) and every hand-picked
// hard case are checked against MPFR all the same; a certain answer MPFR
// contradicts is an oracle error.
constexpr bool pow_screen_available = std::numeric_limits<long double>::digits >= 64;
constexpr long double pow_screen_margin = 0x1p-60L;

bool pow_audited(double x, double y) {
    const std::uint64_t h = (bits(x) ^ (bits(y) * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
    return (h >> 56) == 0;
}

// The double powl(x, y) rounds to when every value within the margin rounds
// to the same double; nullopt when one may not (near a midpoint between two
// doubles, or where the long double result is a NaN of uncertain sign).
std::optional<double> screened_pow(double x, double y) {
    if constexpr (!pow_screen_available) {
        return std::nullopt;
    } else {
        const long double v = powl(static_cast<long double>(x), static_cast<long double>(y));
        if (v != v) return std::numeric_limits<double>::quiet_NaN();
        // Zeros and infinities keep their sign; beyond binary64's range the
        // margin cannot bring them back.
        if (v == 0 || v - v != 0) return static_cast<double>(v);
        const long double margin = (v < 0 ? -v : v) * pow_screen_margin;
        const double low = static_cast<double>(v - margin);
        const double high = static_cast<double>(v + margin);
        if (bits(low) != bits(high)) return std::nullopt;
        return low;
    }
}

void check_pow(double x, double y, Report& r, bool always_mpfr = false) {
    const double p = pm::pow(x, y);
    ++r.checked;
    double stage = 0;
    const bool finite_positive = x > 0 && x - x == 0 && y - y == 0 && x != 1 && y != 0;
    if (!detail::pow_fast_path(x, y, &stage)) {
        ++r.slow_path;
        if (finite_positive && !detail::pow_double_double_path(x, y, &stage) &&
            !detail::pow_out_of_range(x, y, &stage)) {
            ++r.last_resort;
        }
    }
    const std::optional<double> screen = screened_pow(x, y);
    const bool audit = always_mpfr || pow_audited(x, y);
    if (screen && !audit && same(p, *screen)) return;
    const double m = mpfr_rounded(binary64, mpfr_pow, x, y);
    if (screen) {
        ++r.screened_by_mpfr;
        if (!same(*screen, m)) ++r.oracle_errors;
    } else {
        ++r.decided_by_mpfr;
    }
    if (!same(p, m)) r.mismatch("x=" + hex(x) + " y=" + hex(y) + " gave " + hex(p) + " want " + hex(m));
}

// The baker's step: y = h * 0x3DEFFFFFF79322D5 for a 32-bit h, in [0, 1).
double baker_exponent(std::uint32_t h) {
    return static_cast<double>(h) * std::bit_cast<double>(std::uint64_t{0x3DEFFFFFF79322D5});
}

std::vector<std::pair<double, double>> pow_hard_cases() {
    std::vector<std::pair<double, double>> cases;
    const double d[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, -2.0, 3.0, -3.0, 0.1,
                        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(),
                        -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                        1.0 + 0x1p-52, 1.0 - 0x1p-53, 1023.0, 1024.0, -1074.0, -1075.0, 1e300, 1e-300};
    for (const double x : d) {
        for (const double y : d) cases.emplace_back(x, y);
    }
    // Exact results and exact ties: squares of 27-bit numbers (the product
    // of (2^27 - 1)^2 needs 54 bits: a tie), square roots of squares, powers
    // of two at the ends of the range, subnormal results.
    for (std::uint64_t m = (1u << 27) - 64; m < (1u << 27); ++m) {
        const double x = static_cast<double>(m) * 0x1p-27;
        cases.emplace_back(x, 2.0);
        cases.emplace_back(x * x, 0.5);
        cases.emplace_back(-x, 3.0);
    }
    for (int e = -1080; e <= 1030; ++e) {
        cases.emplace_back(2.0, static_cast<double>(e));
        cases.emplace_back(2.0, static_cast<double>(e) + 0.5);
        cases.emplace_back(0.5, static_cast<double>(e));
        cases.emplace_back(-2.0, static_cast<double>(e));
    }
    for (int i = 1; i <= 64; ++i) {
        cases.emplace_back(4.0, 0.5);
        cases.emplace_back(static_cast<double>(i * i), 0.5);
        cases.emplace_back(static_cast<double>(i), 10.0);
        cases.emplace_back(3.0 * 0x1p-540, static_cast<double>(i) * 0.5);
        cases.emplace_back(1.0 + static_cast<double>(i) * 0x1p-52, 0x1p62);
        cases.emplace_back(1.0 - static_cast<double>(i) * 0x1p-53, 0x1p62);
    }
    // Ties from roots and subnormal ties: (W^2)^1.5 = W^3 and 9^17 = 3^34
    // need 54 bits; (3 2^-215)^5 = 243 2^-1075 lies halfway between two
    // subnormals.
    for (std::uint64_t w = (1u << 18) - 99; w < (1u << 18); w += 2) {
        cases.emplace_back(static_cast<double>(w * w), 1.5);
        cases.emplace_back(static_cast<double>(w * w), -1.5);
    }
    for (int i = 1; i <= 99; i += 2) {
        cases.emplace_back(static_cast<double>(i) * 0x1p-215, 5.0);
        cases.emplace_back(-static_cast<double>(i) * 0x1p-215, 5.0);
        cases.emplace_back(static_cast<double>(i * i), 8.5);
        cases.emplace_back(-static_cast<double>(i), 17.0);
    }
    for (std::uint32_t h : {0u, 1u, 2u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        for (const double x : {0.5, 1.0, 2.0, 4.0, 1.5, 0.75}) cases.emplace_back(x, baker_exponent(h));
    }
    return cases;
}

// One sample: the baker's ratio and step, any two doubles, a moderate
// exponent of any double, or a base near 1 with a large exponent.
void pow_sample(SplitMix& g, Report& r) {
    const std::uint64_t kind = g.next() % 4;
    if (kind == 0) {
        const float high = static_cast<float>(0.25 + g.unit() * 7.75);
        const float low = static_cast<float>(0.25 + g.unit() * 7.75);
        const double x = static_cast<double>(std::max(high, low)) / static_cast<double>(std::min(high, low));
        check_pow(x, baker_exponent(static_cast<std::uint32_t>(g.next())), r);
    } else if (kind == 1) {
        check_pow(std::bit_cast<double>(g.next()), std::bit_cast<double>(g.next()), r);
    } else if (kind == 2) {
        check_pow(std::bit_cast<double>(g.next()), (g.unit() * 2.0 - 1.0) * 64.0, r);
    } else {
        const double x = 1.0 + (g.unit() * 2.0 - 1.0) * 0x1p-20;
        check_pow(x, (g.unit() * 2.0 - 1.0) * 0x1p30, r);
    }
}

Report verify_pow(std::uint64_t samples, unsigned threads) {
    const auto cases = pow_hard_cases();
    const auto hard_cases = [&cases](Report& r) {
        for (const auto& [x, y] : cases) check_pow(x, y, r, true);
    };
    return verify_samples("pow", samples, threads, {0x2545F4914F6CDD1DULL, 7}, hard_cases, pow_sample);
}

// ------------------------------------------------------------ bench

// Nanoseconds per call of fn over the inputs, best of three passes.
template <class Fn>
double time_per_call(std::size_t count, Fn fn) {
    double best = 1e300;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t sink = 0;
        for (std::size_t i = 0; i < count; ++i) sink += fn(i);
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (sink == 42) std::printf(" ");  // keeps the results alive
        best = std::min(best, ns / static_cast<double>(count));
    }
    return best;
}

int bench(std::size_t calls) {
    SplitMix g{12345};
    std::vector<float> angles(calls);
    std::vector<float> ys(calls);
    std::vector<float> xs(calls);
    std::vector<double> bases(calls);
    std::vector<double> exponents(calls);
    for (std::size_t i = 0; i < calls; ++i) {
        angles[i] = static_cast<float>(g.unit() * 6.283185307179586 * 4.0);  // headings scaled, up to 8 pi
        ys[i] = static_cast<float>(g.unit() * 2.0 - 1.0);
        xs[i] = static_cast<float>(g.unit() * 2.0 - 1.0);
        bases[i] = 0.5 + g.unit() * 3.5;
        exponents[i] = baker_exponent(static_cast<std::uint32_t>(g.next()));
    }
    std::printf("cost per call over %zu inputs of the baker's domains (ns, best of 3 passes):\n", calls);
    const auto row = [](const char* name, double portable, double system) {
        std::printf("  %-8s portable %7.1f   C library %7.1f   ratio %.1f\n", name, portable, system, portable / system);
    };
    row("sincosf",
        time_per_call(calls, [&](std::size_t i) {
            float s = 0;
            float c = 0;
            pm::sincosf(angles[i], &s, &c);
            return bits(s) ^ bits(c);
        }),
        time_per_call(calls, [&](std::size_t i) {
            float s = 0;
            float c = 0;
            ::sincosf(angles[i], &s, &c);
            return bits(s) ^ bits(c);
        }));
    row("atanf", time_per_call(calls, [&](std::size_t i) { return bits(pm::atanf(std::fabs(ys[i]) * 4.0f)); }),
        time_per_call(calls, [&](std::size_t i) { return bits(::atanf(std::fabs(ys[i]) * 4.0f)); }));
    row("atan2f", time_per_call(calls, [&](std::size_t i) { return bits(pm::atan2f(ys[i], xs[i])); }),
        time_per_call(calls, [&](std::size_t i) { return bits(::atan2f(ys[i], xs[i])); }));
    row("pow", time_per_call(calls, [&](std::size_t i) { return bits(pm::pow(bases[i], exponents[i])); }),
        time_per_call(calls, [&](std::size_t i) { return bits(std::pow(bases[i], exponents[i])); }));
    std::size_t left = 0;
    for (std::size_t i = 0; i < calls; ++i) {
        double ignored = 0;
        if (!detail::pow_fast_path(bases[i], exponents[i], &ignored)) ++left;
    }
    std::printf("  pow left by its fast path: %zu of %zu\n", left, calls);
    return 0;
}

std::uint64_t parse_count(const char* text) {
    return static_cast<std::uint64_t>(std::strtod(text, nullptr));
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t samples = 1000000000;
    std::uint64_t pow_samples = 0;  // 0: the same as --samples
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::string only = "sincosf,atanf,atan2f,pow";
    bool run_bench = false;
    std::size_t calls = 2000000;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--samples" && has_value) {
            samples = parse_count(argv[++i]);
        } else if (a == "--pow-samples" && has_value) {
            pow_samples = parse_count(argv[++i]);
        } else if (a == "--threads" && has_value) {
            threads = static_cast<unsigned>(std::max(1.0, std::strtod(argv[++i], nullptr)));
        } else if (a == "--only" && has_value) {
            only = argv[++i];
        } else if (a == "--bench") {
            run_bench = true;
        } else if (a == "--calls" && has_value) {
            calls = static_cast<std::size_t>(parse_count(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--only sincosf,atanf,atan2f,pow] [--samples N] [--pow-samples N] [--threads N]\n"
                         "       %s --bench [--calls N]\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    if (run_bench) return bench(calls);
    if (mpfr_buildopt_tls_p() == 0) {
        std::fprintf(stderr, "MPFR was built without thread-local state; the checks need it\n");
        return 2;
    }
    if (pow_samples == 0) pow_samples = samples;
    const auto wanted = [&only](std::string_view name) {
        return ("," + only + ",").find("," + std::string(name) + ",") != std::string::npos;
    };
    std::printf("%u threads\n", threads);
    std::fflush(stdout);
    std::uint64_t mismatches = 0;
    const auto run = [&](const Report& r) {
        r.print();
        mismatches += r.mismatches;
    };
    if (wanted("sincosf")) run(verify_sincosf(threads));
    if (wanted("atanf")) run(verify_atanf(threads));
    if (wanted("atan2f")) run(verify_atan2f(samples, threads));
    if (wanted("pow")) run(verify_pow(pow_samples, threads));
    std::printf("%s\n", mismatches == 0 ? "no mismatches" : "MISMATCHES FOUND");
    return mismatches == 0 ? 0 : 1;
}
