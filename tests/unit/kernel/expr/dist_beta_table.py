#!/usr/bin/env python3
"""Independent figures for the incomplete beta, F, t, binomial and negative
binomial kernels and their inverses.

Every figure is computed from the exact double value of its arguments: the
regularized incomplete beta function with mpmath at 50 digits (F and t
through it), the binomial and negative binomial probabilities by exact sums
of fractions where the counts are integers of moderate size, and the inverses
by a bisection of the high-precision functions down to 1e-30 relative width.
Each figure is rounded once to the nearest double. Writes
tests/unit/dist_beta_table.inc.

Run: python3 tests/unit/kernel/expr/dist_beta_table.py
"""
import math
import os
from fractions import Fraction

import mpmath as mp

mp.mp.dps = 50


def mpf(v):
    return mp.mpf(float(v))


def betainc_cf(a, b, x, y):
    """I_x(a, b) with y = 1 - x by the classical continued fraction (modified
    Lentz), for x below (a + 1)/(a + b + 2) where it converges quickly."""
    tiny = mp.mpf(10) ** -(mp.mp.dps * 4)
    front = mp.exp(a * mp.log(x) + b * mp.log(y) - mp.log(mp.beta(a, b))) / a
    f, c, d = mp.mpf(1), mp.mpf(1), mp.mpf(0)
    eps = mp.mpf(10) ** -(mp.mp.dps - 5)
    for i in range(200000):
        m = i // 2
        if i == 0:
            num = mp.mpf(1)
        elif i % 2 == 0:
            num = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m))
        else:
            num = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))
        d = 1 + num * d
        d = tiny if d == 0 else d
        d = 1 / d
        c = 1 + num / c
        c = tiny if c == 0 else c
        cd = c * d
        f *= cd
        if abs(1 - cd) < eps:
            return front * (f - 1)
    raise RuntimeError("continued fraction did not converge")


def ibeta_y(a, b, x, y):
    """I_x(a, b) and its complement for exact x and y = 1 - x, the smaller
    side by the continued fraction and the other by subtraction (exact
    enough at 50 digits)."""
    a, b, x, y = mp.mpf(a), mp.mpf(b), mp.mpf(x), mp.mpf(y)
    if x == 0:
        return mp.mpf(0), mp.mpf(1)
    if y == 0:
        return mp.mpf(1), mp.mpf(0)
    if x < (a + 1) / (a + b + 2):
        w = betainc_cf(a, b, x, y)
        return w, 1 - w
    w1 = betainc_cf(b, a, y, x)
    return 1 - w1, w1


def ibeta(a, b, x):
    """I_x(a, b) and its complement at the double arguments."""
    x = mpf(x)
    return ibeta_y(mpf(a), mpf(b), x, 1 - x)


def regbeta(a, b, x):
    """I_x(a, b) alone, for the searches."""
    return ibeta_y(a, b, x, 1 - x)[0]


# ---- incomplete beta: (a, b, x) -> I_x(a, b), 1 - I_x(a, b) ----
# Spread over the methods of the ratio: tiny parameters, one parameter below
# 1, both large, near-symmetric large ones, extreme x.
IBETA_ROWS = [
    (1, 1, 0.3), (2, 3, 0.4), (0.5, 0.5, 0.5), (0.5, 0.5, 1e-8), (0.5, 0.5, 0.999999),
    (1e-10, 1, 0.5), (1e-10, 1e-10, 0.25), (1e-5, 2, 0.01), (3, 1e-6, 0.7),
    (0.2, 0.9, 0.05), (0.9, 0.2, 0.95), (0.7, 5, 0.3), (5, 0.7, 0.3), (0.3, 30, 0.02),
    (30, 0.3, 0.999), (2.5, 12.75, 0.15), (12.75, 2.5, 0.92), (7, 35.5, 0.2),
    (35.5, 7, 0.2), (50, 60, 0.45), (50, 60, 0.2), (200, 10, 0.9), (10, 200, 0.01),
    (1000, 1000, 0.5), (1000, 1000, 0.47), (1e4, 2e4, 0.34), (1e4, 2e4, 0.32),
    (150, 150.5, 0.49), (1e5, 3, 0.99999), (1.5, 1e5, 1e-5), (0.01, 0.01, 0.6),
    (4, 4, 1e-30), (4, 4, 0.9999999999), (20, 1.2, 0.999), (1.2, 20, 0.001),
    (100.5, 99.5, 0.55), (2, 40, 0.2), (40, 2, 0.8), (15.5, 16.5, 0.6),
]

# ---- F: (df1, df2, f) -> F, Ftail ----
F_ROWS = [
    (1, 1, 0.5), (1, 1, 1), (1, 1, 1e6), (2, 5, 1.3), (5, 10, 3.325834530413012),
    (3, 7, 0.01), (10, 3, 50), (20, 30, 1.1), (0.5, 2.5, 0.2), (4, 0.4, 9),
    (100, 100, 1.2), (1000, 5, 0.7), (5, 1000, 2.5), (1e5, 1e5, 1.01), (7.5, 3.25, 1e-7),
    (1, 200, 3.9), (60, 60, 0.3), (2e-10, 4, 1), (4, 2e17, 1.5), (30, 1, 1e12),
]

# ---- t: (df, t) -> ttail, tprob ----
T_ROWS = [
    (1, 1), (1, -1), (10, 2), (10, -2), (10, 0.25), (3.5, 5), (30, 2.04), (30, -3.1),
    (100, 1.984), (1000, 4.5), (1e6, 2), (0.5, 3), (2, 50), (5, 1e-9), (25, -1e-4),
    (8, 12), (1e10, 1.5), (2e-10, 0.7), (60, 8.5), (1.5, -0.01),
]


def f_cdf(df1, df2, f):
    d1, d2, f = mpf(df1), mpf(df2), mpf(f)
    x = d1 * f / (d2 + d1 * f)
    y = d2 / (d2 + d1 * f)
    return ibeta_y(d1 / 2, d2 / 2, x, y)


def t_tails(df, t):
    n, t = mpf(df), mpf(t)
    s = t * t
    w, w1 = ibeta_y(n / 2, mp.mpf(1) / 2, n / (n + s), s / (n + s))
    tail = w / 2 if t > 0 else w1 + w / 2
    return tail, w


# ---- binomial: (n, k, p) -> P(X <= k), P(X >= k), P(X = k) ----
BINOM_ROWS = [
    (10, 3, 0.5), (10, 3, 0.3), (10, 0, 0.3), (10, 10, 0.3), (10, 9, 0.3), (20, 1, 0.01),
    (50, 25, 0.5), (50, 5, 0.37), (50, 45, 0.37), (100, 30, 0.25), (100, 60, 0.25),
    (250, 125, 0.5), (300, 3, 0.001), (400, 390, 0.99), (1000, 500, 0.5),
    (1000, 400, 0.5), (1000, 1, 0.999), (600, 10, 0.05), (37, 18, 0.123456789),
]
# Too large for fractions: the cumulative values from the incomplete beta.
BINOM_BIG_ROWS = [(1000000, 500000, 0.5), (1000000, 3000, 0.003), (250000, 100, 0.0003)]


def binom_exact(n, k, p):
    p = Fraction(p)
    q = 1 - p
    probs = []
    c = 1
    for i in range(n + 1):
        probs.append(c * p ** i * q ** (n - i))
        c = c * (n - i) // (i + 1)
    le = sum(probs[: k + 1])
    ge = sum(probs[k:])
    return le, ge, probs[k]


def binom_beta(n, k, p):
    n, k, p = mp.mpf(n), mp.mpf(k), mpf(p)
    ge = ibeta_y(k, n - k + 1, p, 1 - p)[0]
    le = ibeta_y(k + 1, n - k, p, 1 - p)[1]
    eq = mp.exp(mp.loggamma(n + 1) - mp.loggamma(k + 1) - mp.loggamma(n - k + 1)
                + k * mp.log(p) + (n - k) * mp.log(1 - p))
    return le, ge, eq


# ---- negative binomial: (n, k, p) -> P(Y <= k), P(Y >= k), P(Y = k) ----
NB_ROWS = [
    (3, 0, 0.5), (3, 2, 0.5), (3, 5, 0.5), (1, 4, 0.2), (5, 20, 0.3), (10, 3, 0.7),
    (10, 40, 0.15), (20, 5, 0.9), (2, 300, 0.01), (50, 45, 0.5), (1, 1, 0.999),
]
# Non-integer or large n: from the incomplete beta and log-gamma.
NB_REAL_ROWS = [
    (2.5, 3, 0.4), (0.3, 7, 0.2), (1e-3, 2, 0.5), (150.75, 80, 0.66), (1e5, 4e4, 0.7),
    (1e-10, 1, 0.5),
]


def nb_exact(n, k, p):
    p = Fraction(p)
    q = 1 - p
    kmax = k

    def prob(j):
        return Fraction(math.comb(n + j - 1, j)) * p ** n * q ** j

    le = sum(prob(j) for j in range(kmax + 1))
    return le, 1 - le + prob(k), prob(k)


def nb_beta(n, k, p):
    n, k, p = mpf(n), mp.mpf(k), mpf(p)
    le = ibeta_y(n, k + 1, p, 1 - p)[0]
    ge = ibeta_y(n, k, p, 1 - p)[1] if k > 0 else mp.mpf(1)
    eq = mp.exp(mp.loggamma(n + k) - mp.loggamma(n) - mp.loggamma(k + 1)
                + n * mp.log(p) + k * mp.log(1 - p))
    return le, ge, eq


# ---- inverses ----
def solve_increasing(g, target, lo, hi):
    """x in [lo, hi] with g(x) = target for increasing g, by bisection on
    the scale that suits the bracket; 1e-30 relative width."""
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    for _ in range(2000):
        mid = (lo + hi) / 2
        if lo > 0 and hi / lo > 4:
            mid = mp.sqrt(lo * hi)
        elif lo == 0 and hi > 0:
            # Walk down geometrically until the value drops below the target.
            mid = hi / 16
            if mid < mp.mpf(10) ** -320:
                mid = hi / 2
        if g(mid) < target:
            lo = mid
        else:
            hi = mid
        if lo > 0 and (hi - lo) / hi < mp.mpf(10) ** -30:
            break
    return (lo + hi) / 2


def inv_ibeta(a, b, p):
    """x with I_x(a, b) = p."""
    a, b, p = mpf(a), mpf(b), mpf(p)
    return solve_increasing(lambda x: regbeta(a, b, x), p, 0, 1)


def inv_ibetatail(a, b, p):
    """x with 1 - I_x(a, b) = p, solved as I_x(a, b) = 1 - p (exact at 50
    digits), so that a root near 0 keeps its digits."""
    a, b, p = mpf(a), mpf(b), mpf(p)
    return solve_increasing(lambda x: regbeta(a, b, x), 1 - p, 0, 1)


INVIBETA_ROWS = [
    (2, 3, 0.4), (2, 3, 0.05), (2, 3, 0.95), (0.5, 0.5, 0.5), (0.5, 0.5, 1e-6),
    (1, 1, 0.3), (0.2, 3, 0.2), (3, 0.2, 0.7), (20, 30, 0.01), (20, 30, 0.99),
    (1000, 500, 0.25), (1e-3, 5, 0.5), (5, 1e-3, 0.5), (7.5, 1.25, 1e-10),
    (50.5, 2, 0.999), (1.5, 400, 0.8),
]
INVF_ROWS = [
    (5, 10, 0.05), (5, 10, 0.95), (1, 1, 0.5), (1, 1, 1e-12), (2, 30, 0.01), (30, 2, 0.2),
    (10, 10, 0.5), (3.5, 7.25, 0.7), (100, 200, 0.001), (1, 1000, 0.025), (0.5, 4, 0.3),
    (4, 0.5, 0.1), (1, 2, 1e-6),
]
INVT_ROWS = [
    (10, 0.025), (10, 0.975), (1, 0.1), (1, 0.0001), (2, 0.3), (30, 0.05), (100, 0.4),
    (3.5, 0.001), (1000, 0.6), (5, 1e-8), (0.5, 0.2),
]
INVBIN_ROWS = [
    (10, 3, 0.5), (10, 3, 0.1), (10, 3, 0.9), (20, 1, 0.3), (20, 19, 0.7), (100, 40, 0.05),
    (100, 40, 0.95), (1000, 10, 0.5), (50, 25, 0.025), (7, 6, 0.999),
]
INVNB_ROWS = [
    (3, 2, 0.5), (3, 2, 0.05), (1, 10, 0.9), (10, 5, 0.3), (2.5, 4, 0.6), (20, 100, 0.01),
    (0.5, 1, 0.5),
]


def inv_f(df1, df2, p):
    """f with F(df1, df2, f) = p."""
    d1, d2 = mpf(df1), mpf(df2)
    x = inv_ibeta(d1 / 2, d2 / 2, p)
    return d2 * x / (d1 * (1 - x))


def inv_ftail(df1, df2, p):
    """f with Ftail(df1, df2, f) = p, through y = df2/(df2 + df1 f)."""
    d1, d2 = mpf(df1), mpf(df2)
    y = inv_ibeta(d2 / 2, d1 / 2, p)
    return d2 * (1 - y) / (d1 * y)


def inv_ttail(df, p):
    p = mpf(p)
    if p <= mp.mpf(1) / 2:
        return mp.sqrt(inv_ftail_t(df, 2 * p))
    return -mp.sqrt(inv_ftail_t(df, 2 * (1 - p)))


def inv_ftail_t(df, p2):
    # F(1, df) upper tail at the (exact, high-precision) probability p2.
    d2 = mpf(df)
    y = solve_increasing(lambda z: regbeta(d2 / 2, mp.mpf(1) / 2, z),
                         p2, 0, 1)
    return d2 * (1 - y) / y


def inv_binomial_rows():
    rows = []
    for n, k, P in INVBIN_ROWS:
        nn, kk, PP = mp.mpf(n), mp.mpf(k), mpf(P)
        # binomial(n, k, pi) = P: 1 - I_pi(k + 1, n - k) = P.
        cur = inv_ibetatail(kk + 1, nn - kk, PP)
        # binomialtail(n, k, pi) = P: I_pi(k, n - k + 1) = P.
        tail = inv_ibeta(kk, nn - kk + 1, PP)
        # The form kept under version control below 10.
        if PP <= mp.mpf(1) / 2:
            v9 = inv_ibeta(kk, nn - kk + 1, PP)
        else:
            v9 = inv_ibeta(kk + 1, nn - kk, PP)
        rows.append((n, k, P, cur, tail, v9))
    return rows


def inv_nb_rows():
    rows = []
    for n, k, q in INVNB_ROWS:
        nn, kk, qq = mpf(n), mp.mpf(k), mpf(q)
        lower = inv_ibeta(nn, kk + 1, qq)
        upper = inv_ibetatail(nn, kk, qq)
        rows.append((n, k, q, lower, upper, 0))
    return rows


def num(v):
    v = float(v)
    if v == 0:
        return "0.0"
    return repr(v)


def table(name, rows):
    out = ["static const BetaRow %s[] = {" % name]
    for r in rows:
        vals = list(r) + [0] * (6 - len(r))
        out.append("    {%s}," % ", ".join(num(v) for v in vals))
    out.append("};")
    return out


def main():
    lines = ["// Generated by dist_beta_table.py (mpmath, 50 digits; exact fractions); do not edit.",
             "// Each row: up to three arguments, then up to three results (0 where unused)."]

    lines += table("kIbetaRows", [(a, b, x) + ibeta(a, b, x) for a, b, x in IBETA_ROWS])
    lines += table("kFRows", [(a, b, f) + f_cdf(a, b, f) for a, b, f in F_ROWS])
    lines += table("kTRows", [(n, t, 0) + t_tails(n, t) for n, t in T_ROWS])

    rows = [(n, k, p) + binom_exact(n, k, p) for n, k, p in BINOM_ROWS]
    rows += [(n, k, p) + binom_beta(n, k, p) for n, k, p in BINOM_BIG_ROWS]
    lines += table("kBinomRows", rows)

    rows = [(n, k, p) + nb_exact(n, k, p) for n, k, p in NB_ROWS]
    rows += [(n, k, p) + nb_beta(n, k, p) for n, k, p in NB_REAL_ROWS]
    lines += table("kNbinomRows", rows)

    lines += table("kInvIbetaRows",
                   [(a, b, p, inv_ibeta(a, b, p), inv_ibetatail(a, b, p)) for a, b, p in INVIBETA_ROWS])
    lines += table("kInvFRows",
                   [(a, b, p, inv_f(a, b, p), inv_ftail(a, b, p)) for a, b, p in INVF_ROWS])
    rows = []
    for n, p in INVT_ROWS:
        # invt() takes the upper tail 1 - p as a double, rounding included.
        rows.append((n, p, 0, inv_ttail(n, p), mp.sqrt(inv_ftail_t(n, mpf(1.0 - p)))))
    lines += table("kInvTRows", rows)
    lines += table("kInvBinomRows", inv_binomial_rows())
    lines += table("kInvNbinomRows", inv_nb_rows())

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dist_beta_table.inc")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
