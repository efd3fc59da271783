// A stand-in for the C library's transcendental functions, loaded with
// LD_PRELOAD: each answers what the C library answers, one unit in the last
// place further from zero. A C library that rounds differently looks like
// this to the bake; the portable math mode must not notice it.
#include <dlfcn.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

float one_ulp_off(float value) {
    if (!std::isfinite(value) || value == 0.0F) return value;
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) + 1);
}

double one_ulp_off(double value) {
    if (!std::isfinite(value) || value == 0.0) return value;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) + 1);
}

}  // namespace

extern "C" {

void sincosf(float x, float* sine, float* cosine) {
    static const auto real = next_definition<void (*)(float, float*, float*)>("sincosf");
    real(x, sine, cosine);
    *sine = one_ulp_off(*sine);
    *cosine = one_ulp_off(*cosine);
}

float sinf(float x) {
    static const auto real = next_definition<float (*)(float)>("sinf");
    return one_ulp_off(real(x));
}

float cosf(float x) {
    static const auto real = next_definition<float (*)(float)>("cosf");
    return one_ulp_off(real(x));
}

float atanf(float x) {
    static const auto real = next_definition<float (*)(float)>("atanf");
    return one_ulp_off(real(x));
}

float atan2f(float y, float x) {
    static const auto real = next_definition<float (*)(float, float)>("atan2f");
    return one_ulp_off(real(y, x));
}

double pow(double x, double y) {
    static const auto real = next_definition<double (*)(double, double)>("pow");
    return one_ulp_off(real(x, y));
}

}  // extern "C"
