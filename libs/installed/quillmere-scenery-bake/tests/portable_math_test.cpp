// The portable math functions: C's special values, known values, and the
// inputs whose results lie closest to a rounding boundary (found by the
// exhaustive run of verify/), each with the bits of its correctly rounded
// result. Results are compared bit for bit; NaN results must be the
// canonical quiet NaN.

#include <quillmere/scenery_bake/portable_math.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <utility>

namespace pm = quillmere_scenery_bake::portable_math;

namespace {

constexpr std::uint32_t nan_f = 0x7FC00000;
constexpr std::uint64_t nan_d = 0x7FF8000000000000;

float f(std::uint32_t bits) { return std::bit_cast<float>(bits); }
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
double d(std::uint64_t b) { return std::bit_cast<double>(b); }
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A case's fields as name=0x..., so that a failure shows their bits.
std::ostream& print_bits(std::ostream& os, std::initializer_list<std::pair<const char*, std::uint64_t>> fields) {
    const char* separator = "";
    for (const auto& [name, value] : fields) {
        os << separator << name << "=0x" << std::hex << value;
        separator = " ";
    }
    return os;
}

// One input of a one-argument binary32 function and its result bits.
struct Unary {
    std::uint32_t x;
    std::uint32_t expected;
    friend std::ostream& operator<<(std::ostream& os, const Unary& c) {
        return print_bits(os, {{"x", c.x}, {"expected", c.expected}});
    }
};

struct SinCos {
    std::uint32_t x;
    std::uint32_t sin;
    std::uint32_t cos;
    friend std::ostream& operator<<(std::ostream& os, const SinCos& c) {
        return print_bits(os, {{"x", c.x}, {"sin", c.sin}, {"cos", c.cos}});
    }
};

// One call of a two-argument function: its arguments' bits in call order
// and its result's bits.
template <typename Bits>
struct Binary {
    Bits first;
    Bits second;
    Bits expected;
};

using Binary32 = Binary<std::uint32_t>;  // atan2f(y, x)
using Binary64 = Binary<std::uint64_t>;  // pow(x, y)

std::ostream& operator<<(std::ostream& os, const Binary32& c) {
    return print_bits(os, {{"y", c.first}, {"x", c.second}, {"expected", c.expected}});
}

std::ostream& operator<<(std::ostream& os, const Binary64& c) {
    return print_bits(os, {{"x", c.first}, {"y", c.second}, {"expected", c.expected}});
}

// ---------------------------------------------------------------- sincosf

class PortableMathSinCos : public testing::TestWithParam<SinCos> {};

TEST_P(PortableMathSinCos, GivesTheCorrectlyRoundedPair) {
    const SinCos c = GetParam();
    float s = 0;
    float co = 0;
    pm::sincosf(f(c.x), &s, &co);
    EXPECT_EQ(bits(s), c.sin);
    EXPECT_EQ(bits(co), c.cos);
}

INSTANTIATE_TEST_SUITE_P(SpecialValues, PortableMathSinCos, testing::Values(
    SinCos{0x00000000, 0x00000000, 0x3F800000},   // +0
    SinCos{0x80000000, 0x80000000, 0x3F800000},   // -0
    SinCos{0x00000001, 0x00000001, 0x3F800000},   // smallest subnormal
    SinCos{0x80000001, 0x80000001, 0x3F800000},
    SinCos{0x7F800000, nan_f, nan_f},             // +inf
    SinCos{0xFF800000, nan_f, nan_f},             // -inf
    SinCos{0x7FC00001, nan_f, nan_f},             // quiet NaN with a payload
    SinCos{0xFF800001, nan_f, nan_f}));           // negative signalling NaN

INSTANTIATE_TEST_SUITE_P(KnownValues, PortableMathSinCos, testing::Values(
    SinCos{0x3F800000, 0x3F576AA4, 0x3F0A5140},   // 1
    SinCos{0x40490FDB, 0xB3BBBD2E, 0xBF800000},   // float(pi)
    SinCos{0x3FC90FDB, 0x3F800000, 0xB33BBD2E},   // float(pi/2)
    SinCos{0x40C90FDB, 0x343BBD2E, 0x3F800000},   // float(2pi)
    SinCos{0x43C80000, 0xBF59D5DA, 0xBF0679D2},   // 400
    SinCos{0x7F7FFFFF, 0xBF0599B3, 0x3F5A5F96},   // largest float
    SinCos{0xFF7FFFFF, 0x3F0599B3, 0x3F5A5F96}));

// Inputs whose sine or cosine lies closest to a midpoint between two floats,
// found by the exhaustive run: the fast path cannot decide them.
INSTANTIATE_TEST_SUITE_P(ClosestToABoundary, PortableMathSinCos, testing::Values(
    SinCos{0x59443C0A, 0x3F269965, 0x3F425F62},   // cos
    SinCos{0xD9443C0A, 0xBF269965, 0x3F425F62},
    SinCos{0x7A4B1A27, 0xBE2CBC24, 0x3F7C54DA},   // cos
    SinCos{0x5922AA80, 0xBF587522, 0x3F08AEBF},   // cos
    SinCos{0x46199998, 0xBEB1FA5D, 0xBF70090B})); // sin

// ---------------------------------------------------------------- atanf

class PortableMathAtan : public testing::TestWithParam<Unary> {};

TEST_P(PortableMathAtan, GivesTheCorrectlyRoundedValue) {
    const Unary c = GetParam();
    EXPECT_EQ(bits(pm::atanf(f(c.x))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(SpecialValues, PortableMathAtan, testing::Values(
    Unary{0x00000000, 0x00000000},
    Unary{0x80000000, 0x80000000},
    Unary{0x00000001, 0x00000001},
    Unary{0x7F800000, 0x3FC90FDB},   // atan(+inf) = pi/2 rounded
    Unary{0xFF800000, 0xBFC90FDB},
    Unary{0x7FC00001, nan_f},
    Unary{0xFFC00000, nan_f}));

INSTANTIATE_TEST_SUITE_P(KnownValues, PortableMathAtan, testing::Values(
    Unary{0x3F800000, 0x3F490FDB},   // atan(1) = pi/4 rounded
    Unary{0xBF800000, 0xBF490FDB},
    Unary{0x7F7FFFFF, 0x3FC90FDB},   // largest float
    Unary{0x40000000, 0x3F8DB70D}));  // 2

INSTANTIATE_TEST_SUITE_P(ClosestToABoundary, PortableMathAtan, testing::Values(
    Unary{0x3D8D6B23, 0x3D8D31C3},
    Unary{0xBD8D6B23, 0xBD8D31C3},
    Unary{0x3B7C1BC9, 0x3B7C1B78}));

// ---------------------------------------------------------------- atan2f

class PortableMathAtan2 : public testing::TestWithParam<Binary32> {};

TEST_P(PortableMathAtan2, GivesTheCorrectlyRoundedValue) {
    const Binary32 c = GetParam();
    EXPECT_EQ(bits(pm::atan2f(f(c.first), f(c.second))), c.expected);
}

constexpr std::uint32_t pz = 0x00000000, nz = 0x80000000, pinf = 0x7F800000, ninf = 0xFF800000;
constexpr std::uint32_t one = 0x3F800000, minus_one = 0xBF800000;
constexpr std::uint32_t pi = 0x40490FDB, pi_2 = 0x3FC90FDB, pi_4 = 0x3F490FDB, pi3_4 = 0x4016CBE4;
constexpr std::uint32_t neg = 0x80000000;

INSTANTIATE_TEST_SUITE_P(SpecialValues, PortableMathAtan2, testing::Values(
    // Zero y: the sign of y, and pi when x is negative or -0.
    Binary32{pz, pz, pz}, Binary32{nz, pz, nz}, Binary32{pz, nz, pi}, Binary32{nz, nz, pi | neg},
    Binary32{pz, one, pz}, Binary32{nz, one, nz}, Binary32{pz, minus_one, pi},
    Binary32{nz, minus_one, pi | neg}, Binary32{pz, pinf, pz}, Binary32{nz, ninf, pi | neg},
    // Zero x, nonzero y: +-pi/2.
    Binary32{one, pz, pi_2}, Binary32{one, nz, pi_2}, Binary32{minus_one, pz, pi_2 | neg},
    Binary32{minus_one, nz, pi_2 | neg},
    // Infinite y.
    Binary32{pinf, pinf, pi_4}, Binary32{ninf, pinf, pi_4 | neg}, Binary32{pinf, ninf, pi3_4},
    Binary32{ninf, ninf, pi3_4 | neg}, Binary32{pinf, one, pi_2}, Binary32{ninf, minus_one, pi_2 | neg},
    Binary32{pinf, pz, pi_2},
    // Infinite x, finite y.
    Binary32{one, pinf, pz}, Binary32{minus_one, pinf, nz}, Binary32{one, ninf, pi},
    Binary32{minus_one, ninf, pi | neg},
    // NaN anywhere.
    Binary32{0x7FC00001, one, nan_f}, Binary32{one, 0xFFC00000, nan_f}, Binary32{0x7FC00000, pz, nan_f},
    Binary32{pinf, 0x7F800001, nan_f}));

INSTANTIATE_TEST_SUITE_P(KnownValues, PortableMathAtan2, testing::Values(
    Binary32{one, one, pi_4}, Binary32{minus_one, minus_one, pi3_4 | neg},
    Binary32{one, minus_one, pi3_4},
    Binary32{0x00000001, 0x7F7FFFFF, pz},              // far below the smallest subnormal
    Binary32{0x80000001, 0x7F7FFFFF, nz},
    Binary32{0x00000001, 0xFF7FFFFF, pi},
    Binary32{0x7F7FFFFF, 0x00000001, pi_2},
    Binary32{0x00800000, 0x3F800000, 0x00800000}));    // smallest normal over 1

INSTANTIATE_TEST_SUITE_P(ClosestToABoundary, PortableMathAtan2, testing::Values(
    Binary32{0x00800000, 0x4B800000, pz},           // just below half the smallest subnormal
    Binary32{0x80800000, 0x4B800000, nz},
    Binary32{0x33800000, 0x3F7FFFFF, 0x33800001},
    Binary32{0x00800000, 0x3CFFFFFF, 0x03000001}));

// ---------------------------------------------------------------- pow

class PortableMathPow : public testing::TestWithParam<Binary64> {};

TEST_P(PortableMathPow, GivesTheCorrectlyRoundedValue) {
    const Binary64 c = GetParam();
    EXPECT_EQ(bits(pm::pow(d(c.first), d(c.second))), c.expected);
}

constexpr std::uint64_t dpz = 0, dnz = 0x8000000000000000, dpinf = 0x7FF0000000000000,
                        dninf = 0xFFF0000000000000, done = 0x3FF0000000000000,
                        dminus_one = 0xBFF0000000000000, dtwo = 0x4000000000000000,
                        dhalf = 0x3FE0000000000000, dqnan = 0x7FF8000000000001,
                        dthree = 0x4008000000000000, dminus_two = 0xC000000000000000,
                        dminus_three = 0xC008000000000000, dtenth = 0x3FB999999999999A;

INSTANTIATE_TEST_SUITE_P(SpecialValues, PortableMathPow, testing::Values(
    // Anything to the power +-0 is 1, even NaN; 1 to any power is 1, even NaN.
    Binary64{dqnan, dpz, done}, Binary64{dqnan, dnz, done}, Binary64{dpinf, dnz, done},
    Binary64{done, dqnan, done}, Binary64{done, dninf, done},
    // -1 to +-inf is 1.
    Binary64{dminus_one, dpinf, done}, Binary64{dminus_one, dninf, done},
    // NaN otherwise.
    Binary64{dqnan, done, nan_d}, Binary64{dtwo, dqnan, nan_d},
    // Negative finite x, non-integer y.
    Binary64{dminus_two, dhalf, nan_d}, Binary64{dminus_one, dtenth, nan_d},
    // Zeros: odd integer y keeps the sign; negative y gives infinities.
    Binary64{dnz, dthree, dnz}, Binary64{dnz, dtwo, dpz}, Binary64{dnz, dhalf, dpz},
    Binary64{dpz, dminus_three, dpinf}, Binary64{dnz, dminus_three, dninf},
    Binary64{dnz, dminus_two, dpinf}, Binary64{dnz, dninf, dpinf},
    // Infinite y.
    Binary64{dhalf, dpinf, dpz}, Binary64{dhalf, dninf, dpinf}, Binary64{dtwo, dpinf, dpinf},
    Binary64{dtwo, dninf, dpz}, Binary64{0xBFE0000000000000, dpinf, dpz},
    // Infinite x.
    Binary64{dninf, dthree, dninf}, Binary64{dninf, dtwo, dpinf}, Binary64{dninf, dminus_three, dnz},
    Binary64{dninf, dminus_two, dpz}, Binary64{dpinf, dminus_two, dpz}, Binary64{dpinf, dhalf, dpinf}));

INSTANTIATE_TEST_SUITE_P(ExactAndRangeLimits, PortableMathPow, testing::Values(
    Binary64{0x4010000000000000, dhalf, dtwo},                       // 4^0.5 = 2
    Binary64{dtwo, 0x4024000000000000, 0x4090000000000000},          // 2^10 = 1024
    Binary64{dminus_two, dthree, 0xC020000000000000},                // (-2)^3 = -8
    Binary64{dtwo, 0xC090C80000000000, 0x0000000000000001},          // 2^-1074: smallest subnormal
    Binary64{dtwo, 0xC090CC0000000000, dpz},                         // 2^-1075: a tie, to even (zero)
    Binary64{dtwo, 0xC090C40000000000, 0x0000000000000002},          // 2^-1073
    Binary64{dtwo, 0x4090000000000000, dpinf},                       // 2^1024 overflows
    Binary64{dminus_two, 0x408FF80000000000, 0xFFE0000000000000},    // (-2)^1023
    Binary64{0x4000000000000001, 0x408FF80000000000, 0x7FE00000000003FF}));  // (2+ulp)^1023

// Exact ties: squares of 27-bit numbers that need 54 bits, rounded to even.
INSTANTIATE_TEST_SUITE_P(Ties, PortableMathPow, testing::Values(
    Binary64{0x3FEFFFFFFC000000, dtwo, 0x3FEFFFFFF8000000},    // (1 - 2^-27)^2
    Binary64{0x3FEFFFFFF4000000, dtwo, 0x3FEFFFFFE8000004},    // ((2^27 - 3) 2^-27)^2
    Binary64{0x1E48000000000000, dtwo, dpz}));                 // (3 2^-540)^2 = 0.14 of 2^-1074
}  // namespace
