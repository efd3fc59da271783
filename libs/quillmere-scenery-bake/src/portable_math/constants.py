import mpmath
from mpmath import mp, mpf
mp.prec = 600
def dd(v):
    hi = float(v)
    lo = float(v - mpf(hi))
    return hi, lo
def h(v): return float(v).hex()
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
