#!/usr/bin/env python3
"""Prints the constants of the portable math functions (python3 with mpmath):
the bits of 2/pi, pi/2 in three parts for sincosf's Cody-Waite reduction,
double-double values (hi + lo, each rounded to nearest) of pi, 1/n!,
atan(k/16), 1/(2k+1), log 2, log(1 + k/128) and 2^(j/64), and log 2 and
log(2)/64 split for pow's fast path (the high part short enough that small
integer multiples of it are exact)."""
import mpmath
from mpmath import mp, mpf

mp.prec = 600
def dd(v):
    hi = float(v)
    lo = float(v - mpf(hi))
    return hi, lo
def h(v): return float(v).hex()
def rounded_to_bits(v, bits):
    """v rounded to nearest with `bits` significant bits."""
    e = mpmath.floor(mpmath.log(abs(v), 2))
    scale = mpf(2) ** (bits - 1 - e)
    return mpmath.nint(v * scale) / scale
print("// 2/pi")
v = 2/mp.pi
words = [0]
for i in range(13):
    v *= 2**32
    w = int(mpmath.floor(v)); v -= w
    words.append(w)
print(", ".join("0x%08x" % w for w in words))
for name, val in [("pi/2", mp.pi/2), ("pi", mp.pi)]:
    a,b = dd(val); print(name, h(a), h(b))
print("// inverse factorials")
for n in range(0, 28):
    a,b = dd(1/mpmath.factorial(n)); print(n, "{%s, %s}," % (h(a), h(b)))
print("// atan(k/16)")
for k in range(17):
    a,b = dd(mpmath.atan(mpf(k)/16)); print(k, "{%s, %s}," % (h(a), h(b)))
print("// 1/(2k+1)")
for k in range(10):
    a,b = dd(mpf(1)/(2*k+1)); print(2*k+1, "{%s, %s}," % (h(a), h(b)))
a, b = dd(mpmath.log(2)); print("ln2 {%s, %s}" % (h(a), h(b)))
a, b = dd(mpmath.log(2) / 64); print("ln2/64 {%s, %s}" % (h(a), h(b)))
print("64/ln2", h(64 / mpmath.log(2)))
print("sqrt2", h(mpmath.sqrt(2)))
print("// log(1 + k/128), k = -38..53")
for k in range(-38, 54):
    a, b = dd(mpmath.log(1 + mpf(k) / 128)); print(k, "{%s, %s}," % (h(a), h(b)))
print("// 2^(j/64)")
for j in range(64):
    a, b = dd(mpmath.power(2, mpf(j) / 64)); print(j, "{%s, %s}," % (h(a), h(b)))
print("// pi/2 = part1 + part2 + part3, the first two of 30 bits")
p1 = rounded_to_bits(mp.pi / 2, 30)
p2 = rounded_to_bits(mp.pi / 2 - p1, 30)
p3 = mp.pi / 2 - p1 - p2
print(h(p1), h(p2), h(p3), "2/pi", h(2 / mp.pi))
print("// log 2 with a 42-bit high part, log(2)/64 with a 36-bit one")
for name, val, bits in [("ln2", mpmath.log(2), 42), ("ln2/64", mpmath.log(2) / 64, 36)]:
    hi = rounded_to_bits(val, bits)
    print(name, h(hi), h(val - hi))
