// The portable math functions: C's special values, known values, the ends
// of each fast path's range, and the inputs whose results lie closest to a
// rounding boundary (found by the exhaustive run of verify/), each with the
// bits of its correctly rounded result, computed once with MPFR (not with the
// code under test). Results are compared bit for bit; NaN results must be
// the canonical quiet NaN.

#include "float_bits.hpp"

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

using baker_test::bits;
float f(std::uint32_t raw) { return std::bit_cast<float>(raw); }
double d(std::uint64_t raw) { return std::bit_cast<double>(raw); }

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

// The ends of the reductions' ranges: none below pi/4, Cody-Waite's up to
// 2^22, the full reduction from there on; k = round(x 2/pi) either way at
// 3pi/4; the float closest to a multiple of pi/2 below 2^22, where
// Cody-Waite's r is smallest.
INSTANTIATE_TEST_SUITE_P(ReductionRanges, PortableMathSinCos, testing::Values(
    SinCos{0x3F490FDA, 0x3F3504F3, 0x3F3504F4},   // largest float below pi/4
    SinCos{0x3F490FDB, 0x3F3504F3, 0x3F3504F3},   // float(pi/4), the first reduced
    SinCos{0xBF490FDB, 0xBF3504F3, 0x3F3504F3},
    SinCos{0x4016CBE4, 0x3F3504F3, 0xBF3504F3},   // float(3pi/4)
    SinCos{0x437CE5F1, 0x3F800000, 0xB18FD1DE},   // |r| = 2^-27.8
    SinCos{0xC37CE5F1, 0xBF800000, 0xB18FD1DE},
    SinCos{0x4A7FFFFF, 0x3F63D5D0, 0x3EE97873},   // largest float below 2^22
    SinCos{0x4A800000, 0x3F79A214, 0x3E62F4A2},   // 2^22
    SinCos{0xCA800000, 0xBF79A214, 0x3E62F4A2},
    SinCos{0x4A800001, 0x3F764698, 0xBE8BC65D}));

// Inputs whose sine or cosine lies closest to a midpoint between two floats,
// found by the exhaustive run: the fast path cannot decide them.
INSTANTIATE_TEST_SUITE_P(ClosestToABoundary, PortableMathSinCos, testing::Values(
    SinCos{0x59443C0A, 0x3F269965, 0x3F425F62},   // cos
    SinCos{0xD9443C0A, 0xBF269965, 0x3F425F62},
    SinCos{0x7A4B1A27, 0xBE2CBC24, 0x3F7C54DA},   // cos
    SinCos{0x5922AA80, 0xBF587522, 0x3F08AEBF},   // cos
    SinCos{0x46199998, 0xBEB1FA5D, 0xBF70090B},   // sin
    SinCos{0xDF18B878, 0xBDAD60F7, 0x3F7F14BB},   // cos
    SinCos{0xE115CB11, 0x3E7CC1E1, 0x3F78142F})); // cos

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
    Unary{0x3B7C1BC9, 0x3B7C1B78},
    Unary{0x3AD637FA, 0x3AD637EE},
    Unary{0xBAD637FA, 0xBAD637EE}));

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
    Binary32{0x00800000, 0x3CFFFFFF, 0x03000001},
    Binary32{0xEAE5ED89, 0x6DA72979, 0xBCB008C5},
    Binary32{0xAA1E650D, 0x2812AE29, 0xBFC1A96E}));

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
    Binary64{dninf, dminus_two, dpz}, Binary64{dpinf, dminus_two, dpz}, Binary64{dpinf, dhalf, dpinf},
    Binary64{dninf, 0xBFE0000000000000, dpz}, Binary64{dninf, dhalf, dpinf},
    Binary64{dpinf, dpz, done}, Binary64{done, dpinf, done},
    // More zeros and infinite y.
    Binary64{dpz, 0xBFF0000000000000, dpinf}, Binary64{dnz, 0xBFF0000000000000, dninf},
    Binary64{dpz, dninf, dpinf}, Binary64{dnz, dpinf, dpz}, Binary64{0x3FF8000000000000, dninf, dpz},
    Binary64{0xBFE0000000000000, dninf, dpinf}));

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

// Exact results from roots: x^y with y = n/2^j is exact only when x is a
// 2^j-th power.
INSTANTIATE_TEST_SUITE_P(ExactRoots, PortableMathPow, testing::Values(
    Binary64{0x4054400000000000, 0x3FD0000000000000, dthree},               // 81^(1/4) = 3
    Binary64{0x4054400000000000, 0x3FE8000000000000, 0x403B000000000000},   // 81^(3/4) = 27
    Binary64{0x3FD4400000000000, 0x3FE8000000000000, 0x3FDB000000000000},   // (81 2^-8)^(3/4) = 27 2^-6
    Binary64{0x40B9A10000000000, 0x3FD0000000000000, 0x4022000000000000},   // 6561^(1/4) = 9
    Binary64{0x0010000000000000, dhalf, 0x2000000000000000},                // (2^-1022)^(1/2)
    Binary64{0x0000000000000001, dhalf, 0x1E60000000000000}));              // (2^-1074)^(1/2) = 2^-537

// Exact ties, rounded to even: squares of 27-bit numbers that need 54 bits,
// cubes of 18-bit ones, 3^34, and a subnormal halfway between two others.
INSTANTIATE_TEST_SUITE_P(Ties, PortableMathPow, testing::Values(
    Binary64{0x3FEFFFFFFC000000, dtwo, 0x3FEFFFFFF8000000},    // (1 - 2^-27)^2
    Binary64{0x3FEFFFFFF4000000, dtwo, 0x3FEFFFFFE8000004},    // ((2^27 - 3) 2^-27)^2
    Binary64{0x1E48000000000000, dtwo, dpz},                   // (3 2^-540)^2 = 0.14 of 2^-1074
    Binary64{0x422FFFF000020000, 0x3FF8000000000000, 0x434FFFE800060000},   // ((2^18 - 1)^2)^1.5
    Binary64{0x4022000000000000, 0x4031000000000000, 0x434D9FE779881944},   // 9^17 = 3^34
    Binary64{0x3298000000000000, 0x4014000000000000, 0x000000000000007A},   // (3 2^-215)^5 = 243 2^-1075
    Binary64{dhalf, 0x4090CC0000000000, dpz}));                             // 0.5^1075 = 2^-1075

// Not exact, but within 2^-81 of a midpoint ((W^2 +- 1)^1.5 is
// W^3 +- 1.5 W plus 0.375/W) or 2^-107 ((1 + 2^-52)^0.5 = 1 + 2^-53 - 2^-107):
// decided by the multi-precision stage.
INSTANTIATE_TEST_SUITE_P(NearMidpoints, PortableMathPow, testing::Values(
    Binary64{0x42B0201000000100, 0x3FF8000000000000, 0x4410303010000182},
    Binary64{0x42B0200FFFFFFF00, 0x3FF8000000000000, 0x441030300FFFFE7F},
    Binary64{0x42B0609000000100, 0x3FF8000000000000, 0x441091B1B0000185},
    Binary64{0x42B0608FFFFFFF00, 0x3FF8000000000000, 0x441091B1AFFFFE7C},
    Binary64{0x3FF0000000000001, dhalf, done}));

// Both ends of the range: overflow at 2^1024 (and nothing below it
// overflows), the tie at 2^-1075 (above it rounds up to the smallest
// subnormal, below it to zero), subnormal results, and the fast path's limits
// on z = y log x (-708 < z < 709).
INSTANTIATE_TEST_SUITE_P(RangeThresholds, PortableMathPow, testing::Values(
    Binary64{0x5FF0000000000000, dtwo, dpinf},                              // (2^512)^2
    Binary64{0x5FEFFFFFFFFFFFFF, dtwo, 0x7FEFFFFFFFFFFFFE},                 // just below the largest double
    Binary64{dtwo, 0x408FFFFFFFFFFFFF, 0x7FEFFFFFFFFFFD3A},                 // 2^(1024 - 2^-42)
    Binary64{0x3FF0000000000001, 0x43C62E42FEFA39EF, 0x7FEFFFFFFFFFFC64},   // (1 + 2^-52)^(2^61 ln 2)
    Binary64{dminus_two, 0x4090000000000000, dpinf},                        // (-2)^1024
    Binary64{dminus_two, 0x4090040000000000, dninf},                        // (-2)^1025
    Binary64{0x3FE0000000000001, 0x4090CC0000000000, 0x0000000000000001},   // (0.5 (1 + 2^-52))^1075
    Binary64{dtwo, 0xC090CA0000000000, 0x0000000000000001},                 // 2^-1074.5
    Binary64{dtwo, 0xC090CE0000000000, dpz},                                // 2^-1075.5
    Binary64{dtwo, 0xC08FF40000000000, 0x000B504F333F9DE6},                 // 2^-1022.5
    Binary64{dhalf, 0x408FEC0000000000, 0x0016A09E667F3BCD},                // 0.5^1021.5: z = -708.05
    Binary64{0x4024000000000000, 0xC073600000000000, 0x000012688B70E62B},   // 10^-310
    Binary64{dtenth, 0x4074000000000000, 0x00000000000007E8},               // 0.1^320
    Binary64{0x0000000000000001, 0x3FEFF85F58319443, 0x0000000000000002},   // (2^-1074)^(1073/1074)
    Binary64{dtwo, 0x408FF60000000000, 0x7FDAE89F995AD3AD},                 // 2^1022.75
    Binary64{0x4005BF0A8B145769, 0x408627EB851EB852, 0x7FDCF7A5E00F7E61},   // e^708.99
    Binary64{0x4005BF0A8B145769, 0xC0861FEB851EB852, 0x001805DC5256F68B})); // e^-707.99

// Negative bases with integer exponents: the sign of an odd power, ties and
// underflow to -0 included.
INSTANTIATE_TEST_SUITE_P(NegativeBases, PortableMathPow, testing::Values(
    Binary64{dminus_two, dminus_three, 0xBFC0000000000000},                 // -1/8
    Binary64{dminus_three, 0x4014000000000000, 0xC06E600000000000},         // -243
    Binary64{0xBFF8000000000000, 0x403F000000000000, 0xC1118E2A5AFB5158},   // (-1.5)^31
    Binary64{dminus_one, 0x4340000000000000, done},                         // (-1)^(2^53)
    Binary64{dminus_one, 0x433FFFFFFFFFFFFF, dminus_one},                   // (-1)^(2^53 - 1)
    Binary64{0xC022000000000000, 0x4031000000000000, 0xC34D9FE779881944},   // (-9)^17: a tie
    Binary64{0xB298000000000000, 0x4014000000000000, 0x800000000000007A},   // (-3 2^-215)^5: a tie
    Binary64{0xBFE0000000000000, 0x4090CC0000000000, dnz},                  // (-0.5)^1075
    Binary64{dminus_two, 0xC090CC0000000000, dnz},                          // (-2)^-1075
    Binary64{dminus_two, 0xC090C80000000000, 0x0000000000000001}));         // (-2)^-1074

// The baker's scale draws: high/low to the power of a draw in [0, 1).
INSTANTIATE_TEST_SUITE_P(BakerDomain, PortableMathPow, testing::Values(
    Binary64{0x3FF8000009FFFFFE, 0x3FEFFFFFF77322D5, 0x3FF8000007665E73},   // 1.2f/0.8f, the largest draw
    Binary64{0x3FF8000009FFFFFE, 0x3DEFFFFFF79322D5, 0x3FF0000000067CC9},   // the smallest nonzero draw
    Binary64{0x4040000000000000, 0x3FEFFFFFFFF00000, 0x403FFFFFFFC88C59},   // 32^(1 - 2^-32)
    Binary64{0x3FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFF}));
}  // namespace
