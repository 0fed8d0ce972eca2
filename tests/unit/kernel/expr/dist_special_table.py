#!/usr/bin/env python3
"""Independent figures for the special-function and distribution kernel tests
(digamma, trigamma, the incomplete-gamma derivatives, the bivariate normal,
the beta, F and t densities, the Bessel-polynomial functions, E(1/k), the
Gauss hypergeometric function and the hypergeometric distribution).

Every figure is computed from the exact double value of its arguments with
mpmath at 40 or more digits, or with exact integers and fractions, and rounded
once to the nearest double. Writes tests/unit/dist_special_table.inc.

Run: python3 tests/unit/kernel/expr/dist_special_table.py
"""
import math
import os
from fractions import Fraction

import mpmath as mp

mp.mp.dps = 40


def hexd(v):
    return float(v).hex()


def mpf(v):
    return mp.mpf(float(v))


# ---- digamma and trigamma ----
PSI_X = [1e-300, 1e-9, 0.3, 0.5, 0.9995, 1.0007, 1.2, 1.5, 1.7, 2.4, 2.5, 3.3, 9.99, 10,
         10.0000001, 10.5, 100, 1e6, 1e15, -0.5, -2.5, -9.7, -1234.56, -9999999.5]
TRIGAMMA_X = [1e-150, 1e-9, 0.3, 0.5, 0.9995, 1.0007, 1.2, 1.5, 1.7, 2.4, 2.5, 3.3, 9.99,
              10, 10.5, 100, 1e6, 1e15, -0.5, -2.5, -9.7, -1234.56, -9999999.5]


# ---- derivatives of the regularized lower incomplete gamma P(a, x) ----
DGAMMA_AX = [(0.5, 0.2), (0.5, 3), (1, 2), (1, 2.1), (2, 1), (5, 4), (5, 8), (30, 30),
             (100, 90), (100, 120), (1e-5, 0.3), (1e-5, 3), (3e-7, 0.5), (700, 650),
             (2000, 2100), (13.6, 133.9), (0.01, 0.001)]


def dgamma_row(a, x):
    a, x = mpf(a), mpf(x)
    dens = mp.exp((a - 1) * mp.log(x) - x - mp.loggamma(a))
    # The a-derivatives from whichever of P and Q is the smaller, so that
    # the digits lost in 1 - Q never matter.
    if x < a:
        da = mp.diff(lambda t: mp.gammainc(t, 0, x, regularized=True), a, 1)
        dada = mp.diff(lambda t: mp.gammainc(t, 0, x, regularized=True), a, 2)
    else:
        da = -mp.diff(lambda t: mp.gammainc(t, x, mp.inf, regularized=True), a, 1)
        dada = -mp.diff(lambda t: mp.gammainc(t, x, mp.inf, regularized=True), a, 2)
    return [dens, dens * ((a - 1) / x - 1), dens * (mp.log(x) - mp.digamma(a)), da, dada]


# ---- bivariate normal ----
BINORMAL_HKR = [(0, 0, 0.5), (1, 2, 0.3), (-1, 0.5, -0.7), (2.5, -1.2, 0.95),
                (-3, -2.5, 0.6), (0.3, 0.3, -0.999), (1.12, 9.9e-7, 0), (1e-7, 5, 0),
                (4, 4, 0.2), (-0.5, 3, 0.999999), (7.9, -2, 0.5), (-2, -2, -0.5),
                (-6, -6, 0.99), (3.42, -2.81, 0.29), (0.7, -0.2, -0.3)]


def binormal(h, k, r):
    # Plackett's formula: the integral of the density over the correlation.
    h, k, r = mpf(h), mpf(k), mpf(r)
    f = lambda t: mp.exp(-(h * h - 2 * t * h * k + k * k) / (2 * (1 - t * t))) / mp.sqrt(1 - t * t)
    return mp.ncdf(h) * mp.ncdf(k) + mp.quad(f, [0, r]) / (2 * mp.pi)


# ---- beta, F and t densities ----
BETADEN = [(2.5, 3.5, 0.3), (0.5, 0.5, 0.01), (100, 50, 0.65), (15.7, 70.7, 0.63),
           (0.2, 3, 0.999), (1, 3, 0.25)]
FDEN = [(3, 7, 0.5), (1, 1, 2), (443.47, 3.48, 0.091), (200, 400, 1.1), (2, 5, 3),
        (0.5, 20, 0.01)]
TDEN = [(1, 0.5), (2.5, -1.2), (30, 3), (1e4, 2.6), (0.3, 10), (6089, 23.8)]


def betaden(a, b, x):
    a, b, x = mpf(a), mpf(b), mpf(x)
    return x ** (a - 1) * (1 - x) ** (b - 1) / mp.beta(a, b)


def fden(d1, d2, f):
    d1, d2, f = mpf(d1), mpf(d2), mpf(f)
    return mp.sqrt((d1 * f) ** d1 * d2 ** d2 / (d1 * f + d2) ** (d1 + d2)) / (f * mp.beta(d1 / 2, d2 / 2))


def tden(n, t):
    n, t = mpf(n), mpf(t)
    return mp.gamma((n + 1) / 2) / (mp.sqrt(n * mp.pi) * mp.gamma(n / 2)) * (1 + t * t / n) ** (-(n + 1) / 2)


# ---- Bessel polynomials: ln y_(n-1)(x) and its first two derivatives ----
BESSEL_XN = [(0.5, 3), (2, 10), (0.001, 12), (50, 400), (3, 2), (0, 7), (0.5, 1000), (1, 65536)]


def bessel_row(x, n):
    # The explicit sum y_m(x) = sum (m+k)!/((m-k)! k!) (x/2)^k, m = n - 1.
    m = int(n) - 1
    x = mpf(x)
    with mp.workdps(60):
        y = d1 = d2 = mp.mpf(0)
        c = mp.mpf(1)  # (m+k)!/((m-k)! k!) for k = 0
        for k in range(m + 1):
            if k > 0:
                c = c * (m + k) * (m - k + 1) / k
            half = x / 2
            y += c * half ** k
            if k >= 1:
                d1 += c * k / 2 * half ** (k - 1)
            if k >= 2:
                d2 += c * k * (k - 1) / 4 * half ** (k - 2)
        return [mp.log(y), d1 / y, (d2 * y - d1 * d1) / (y * y)]


# ---- E(1/k) over binomial and hypergeometric counts without the zero class ----
E1OVERK = [(10, 10, 4), (10, 3, 2), (50, 20, 10), (300, 200, 194), (201, 26, 132), (40, 7, 39)]


def e1overk(N, K, n):
    p = Fraction(K, N)
    q = 1 - p
    b = sum(Fraction(math.comb(n, i)) * p ** i * q ** (n - i) / i for i in range(1, n + 1))
    b /= 1 - q ** n
    pr = lambda k: Fraction(math.comb(K, k) * math.comb(N - K, n - k), math.comb(N, n))
    h = sum(pr(k) / k for k in range(1, min(K, n) + 1)) / (1 - pr(0))
    return [b, h]


# ---- Gauss hypergeometric function ----
HYP2F1_ABCX = [(1, 1, 2, 0.95), (-3, 2, 4, 0.97), (2, 1, 3, 0.999), (1, 2, 3, 0.95),
               (1.5, 2, 3, 0.99), (2, 2, 3, 0.999), (0.5, 1, 1.5, -0.9), (3, 1, 2, 0.5),
               (3, 2, 4, 0.99), (1, 1, 3, 1), (2.5, 1, 3, 0.93), (0.3, 0.7, 2.2, -4.5),
               (-2.5, 0.35, 2.4, -4.6), (2.7, 1.3, 1.9, 0.6), (3.2, 2.1, 2.5, 0.95),
               (1.2, 0.8, 2.0, 0.95), (1.5, 1.0, 4.5, 0.97), (0.5, 0.5, 1, -0.3),
               (-4.7, 4.6, 6.5, 0.63), (-2, 1, 2, 1)]
HYP2F1_EXPR_X = [0.2, 0.5, 0.95, 0.999, 0.9999999, 1, -0.3, -0.7, -1, -3, -100, -5000]


# ---- hypergeometric distribution ----
HYPER_NKNK = [(10, 5, 3, 1), (10, 5, 3, 0), (50, 20, 10, 4), (50, 20, 40, 15),
              (1000, 300, 200, 30), (1000, 300, 200, 90), (1000, 30, 900, 25),
              (3000, 2999, 10, 9), (9999, 5000, 100, 50), (20000, 10000, 10000, 4000),
              (20000, 10000, 10000, 6000), (100000, 50000, 50000, 25000),
              (100000, 3, 99990, 1), (99999, 99990, 5, 3), (100000, 40000, 30000, 11000),
              (500, 499, 250, 249), (60000, 200, 30000, 30), (100000, 50000, 50000, 15000),
              (100000, 50000, 50000, 35000)]


def hyper_row(N, K, n, k):
    den = math.comb(N, n)
    lo = max(0, K + n - N)
    # C(K, j) C(N - K, n - j) by its exact integer ratio recurrence.
    t = math.comb(K, lo) * math.comb(N - K, n - lo)
    s = t
    for j in range(lo, k):
        t = t * (K - j) * (n - j) // ((j + 1) * (N - K - n + j + 1))
        s += t
    with mp.workdps(60):
        return [mp.mpf(math.comb(K, k) * math.comb(N - K, n - k)) / den, mp.mpf(s) / den]


def table(name, ctype, rows):
    out = ["static const %s %s[] = {" % (ctype, name)]
    for args, values in rows:
        cells = [hexd(v) for v in list(args) + list(values)]
        out.append("    {%s},  // %s" % (", ".join(cells), ", ".join(repr(a) for a in args)))
    out.append("};")
    return out


def main():
    lines = ["// Generated by tests/unit/kernel/expr/dist_special_table.py with mpmath and exact",
             "// fractions; do not edit. Arguments first, then the reference values."]
    lines += table("DIGAMMA_ROWS", "row1", [((x,), [mp.digamma(mpf(x))]) for x in PSI_X])
    lines += table("TRIGAMMA_ROWS", "row1", [((x,), [mp.polygamma(1, mpf(x))]) for x in TRIGAMMA_X])
    lines += table("DGAMMA_ROWS", "dgamma_row", [((a, x), dgamma_row(a, x)) for a, x in DGAMMA_AX])
    lines += table("BINORMAL_ROWS", "row3", [(hkr, [binormal(*hkr)]) for hkr in BINORMAL_HKR])
    lines += table("BETADEN_ROWS", "row3", [(r, [betaden(*r)]) for r in BETADEN])
    lines += table("FDEN_ROWS", "row3", [(r, [fden(*r)]) for r in FDEN])
    lines += table("TDEN_ROWS", "row2", [(r, [tden(*r)]) for r in TDEN])
    lines += table("BESSEL_ROWS", "bessel_row", [(r, bessel_row(*r)) for r in BESSEL_XN])
    lines += table("E1OVERK_ROWS", "e1overk_row", [(r, e1overk(*r)) for r in E1OVERK])
    lines += table("HYP2F1_ROWS", "row4",
                   [(r, [mp.hyp2f1(*[mpf(v) for v in r])]) for r in HYP2F1_ABCX])
    third = mp.mpf(1.0 / 3.0)  # the second parameter as the double 1.0/3.0
    lines += table("HYP2F1_EXPR_ROWS", "row1",
                   [((x,), [mp.hyp2f1(mpf(0.6666666666666666), third, mpf(1.6666666666666667), mpf(x))])
                    for x in HYP2F1_EXPR_X])
    lines += table("HYPERGEOMETRIC_ROWS", "hyper_row", [(r, hyper_row(*r)) for r in HYPER_NKNK])
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dist_special_table.inc")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
