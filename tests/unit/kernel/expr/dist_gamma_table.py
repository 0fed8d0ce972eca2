#!/usr/bin/env python3
"""Independent figures for the incomplete gamma, chi-squared and Poisson
tests, computed with mpmath at 50 significant digits; writes
tests/unit/dist_gamma_table.inc.

- P(a, x) and Q(a, x): mpmath.gammainc(..., regularized=True).
- Poisson cumulative, tail and point probabilities: exact finite sums of
  e^-mu mu^j / j! (the tail as the sum from k upward until negligible).
- Inverses: mpmath.findroot on the same functions, in the log of the unknown,
  started from a bracket; every root is checked to reproduce its probability.
- The gamma density from its closed form.

It also writes tests/scripts/expr/dist_gamma_values.do, the same figures checked
through the expression language.

Run: python3 tests/unit/kernel/expr/dist_gamma_table.py
"""
import os

import mpmath as mp

mp.mp.dps = 50


def fmt(v):
    v = mp.mpf(v)
    if v == 0:
        return "0.0"
    return mp.nstr(v, 20, min_fixed=1, max_fixed=0)


def series_p(a, x):
    """P(a, x) by its power series (for x <= a + 1)."""
    term = mp.mpf(1)
    s = term
    n = 0
    while True:
        n += 1
        term = term * x / (a + n)
        s += term
        if term < s * mp.mpf(10) ** -55:
            break
    return s * mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1))


def fraction_q(a, x):
    """Q(a, x) by the Legendre continued fraction, Lentz's method (x > a + 1)."""
    tiny = mp.mpf(10) ** -200
    b = x + 1 - a
    c = 1 / tiny
    d = 1 / b
    h = d
    i = 0
    while True:
        i += 1
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = tiny if d == 0 else d
        c = b + an / c
        c = tiny if c == 0 else c
        d = 1 / d
        delta = d * c
        h *= delta
        if abs(delta - 1) < mp.mpf(10) ** -55:
            break
    return h * mp.exp(a * mp.log(x) - x - mp.loggamma(a))


def ratios(a, x):
    """(P, Q): mpmath's gammainc for moderate shapes, checked against the
    series or the continued fraction written here; those alone for large a,
    where gammainc's hypergeometric series gives up."""
    a, x = mp.mpf(a), mp.mpf(x)
    if x <= a + 1:
        p = series_p(a, x)
        own = (p, 1 - p)
    else:
        q = fraction_q(a, x)
        own = (1 - q, q)
    if a <= 1000:
        p = mp.gammainc(a, 0, x, regularized=True)
        q = mp.gammainc(a, x, mp.inf, regularized=True)
        for u, v in zip((p, q), own):
            assert abs(u - v) <= abs(u) * mp.mpf(10) ** -40, (a, x, u, v)
        return p, q
    return own


def P(a, x):
    return ratios(a, x)[0]


def Q(a, x):
    return ratios(a, x)[1]


def poisson_cdf(mu, k):
    mu = mp.mpf(mu)
    term = mp.exp(-mu)
    s = term
    for j in range(1, k + 1):
        term = term * mu / j
        s += term
    return s


def poisson_pmf(mu, k):
    mu = mp.mpf(mu)
    return mp.exp(-mu + k * mp.log(mu) - mp.loggamma(k + 1))


def poisson_tail(mu, k):
    """P(K >= k) summed upward from k until the terms no longer matter."""
    mu = mp.mpf(mu)
    term = poisson_pmf(mu, k)
    s = term
    j = k
    while True:
        j += 1
        term = term * mu / j
        s += term
        if j > mu and term < s * mp.mpf(10) ** -45:
            return s


def root(f, df, target, lo, hi):
    """x with f(x) = target (f monotone, df its derivative): bisection in the
    log of x down to a narrow bracket, then Newton steps; the residual is
    checked relative to the target."""
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    up = f(hi) > f(lo)
    for _ in range(400):
        mid = mp.sqrt(lo * hi)
        if (f(mid) < target) == up:
            lo = mid
        else:
            hi = mid
        if hi / lo - 1 < mp.mpf(10) ** -12:
            break
    x = mp.sqrt(lo * hi)
    for _ in range(20):
        step = (f(x) - target) / df(x)
        x -= step
        if abs(step) < x * mp.mpf(10) ** -48:
            break
    assert lo * (1 - mp.mpf(10) ** -10) < x < hi * (1 + mp.mpf(10) ** -10), (target, x)
    assert abs(f(x) / target - 1) < mp.mpf(10) ** -35, (target, x)
    return x


def gamma_density(a, x):
    a = mp.mpf(a)
    return mp.exp((a - 1) * mp.log(x) - x - mp.loggamma(a))


def gamma_rows():
    shapes = ["1e-8", "0.01", "0.1", "0.5", "1", "1.5", "2", "5", "10.5", "20", "30",
              "100", "1000", "1e5", "1e7"]
    ratios = ["1e-3", "0.1", "0.5", "0.9", "0.99", "1", "1.01", "1.1", "2", "5", "20"]
    rows = []
    for a in shapes:
        for r in ratios:
            x = mp.mpf(a) * mp.mpf(r)
            # The series of the smallest shapes meets x below 1e-300 only in
            # underflow; keep x representable and results above 1e-300.
            p, q = P(a, x), Q(a, x)
            if min(p, q) < mp.mpf(10) ** -300:
                continue
            rows.append((a, mp.nstr(x, 17), p, q))
    # Points named by the tests: x/a exactly 1 at a = 30, the near-1 case at
    # a = 1e5, half-integer and integer shapes below 20.
    for a, x in [("30", "30"), ("1e5", "100001"), ("0.5", "0.2"), ("0.5", "3"),
                 ("3.5", "2"), ("4", "9"), ("12", "25"), ("0.3", "1.05"), ("0.3", "4")]:
        rows.append((a, x, P(a, x), Q(a, x)))
    return rows


def chi2_rows():
    rows = []
    for df, x in [("1", "3.841458820694124"), ("2", "5.991464547107979"), ("3", "7.81"),
                  ("10", "2"), ("10", "40"), ("0.5", "0.001"), ("100", "150"),
                  ("1000", "1100"), ("4", "0"), ("7", "1e-5")]:
        rows.append((df, x, P(mp.mpf(df) / 2, mp.mpf(x) / 2), Q(mp.mpf(df) / 2, mp.mpf(x) / 2)))
    return rows


def inverse_rows():
    """(a, p, x with P(a, x) = p, y with Q(a, y) = p)."""
    rows = []
    for a in ["0.05", "0.5", "1", "2.5", "10", "100", "1e4", "1e6"]:
        for p in ["1e-10", "0.001", "0.05", "0.5", "0.9", "0.999"]:
            pm = mp.mpf(p)
            dens = lambda t: gamma_density(a, t)
            x = root(lambda t: P(a, t), dens, pm, mp.mpf(10) ** -300, mp.mpf(a) * 100 + 100)
            y = root(lambda t: Q(a, t), lambda t: -dens(t), pm, mp.mpf(10) ** -300,
                     mp.mpf(a) * 100 + 100)
            rows.append((a, p, x, y))
    return rows


def poisson_rows():
    rows = []
    for mu, k in [("0.5", 0), ("0.5", 3), ("3", 2), ("3", 7), ("10", 0), ("10", 10),
                  ("10", 25), ("100", 80), ("100", 130), ("1e4", 9900), ("2.5", 1),
                  ("1e-3", 1), ("40", 3)]:
        cdf = poisson_cdf(mu, k)
        tail = poisson_tail(mu, k)
        pmf = poisson_pmf(mu, k)
        rows.append((mu, k, cdf, tail, pmf))
    return rows


def poisson_inverse_rows():
    """(k, p, mean m with poisson(m, k) = p, mean n with poissontail(n, k) = p)."""
    rows = []
    for k in [0, 1, 5, 40, 1000]:
        for p in ["0.01", "0.3", "0.5", "0.95"]:
            pm = mp.mpf(p)
            m = root(lambda t: poisson_cdf(t, k), lambda t: -poisson_pmf(t, k), pm,
                     mp.mpf(10) ** -12, 10 * k + 50)
            n = mp.nan if k == 0 else root(lambda t: poisson_tail(t, k),
                                           lambda t: poisson_pmf(t, k - 1), pm,
                                           mp.mpf(10) ** -12, 10 * k + 50)
            rows.append((k, p, m, n))
    return rows


def gammaden_rows():
    rows = []
    for a, b, g, x in [("1", "2", "0", "0.7"), ("2", "1", "0", "3"), ("0.5", "1", "0", "0.2"),
                       ("3.5", "0.25", "1", "2.2"), ("10", "3", "-5", "20"),
                       ("200", "1", "0", "190"), ("0.1", "10", "0", "1e-3")]:
        d = mp.mpf(x) - mp.mpf(g)
        A, B = mp.mpf(a), mp.mpf(b)
        v = d ** (A - 1) * mp.exp(-d / B) / (mp.gamma(A) * B ** A)
        rows.append((a, b, g, x, v))
    return rows


def main():
    out = []
    out.append("// Generated by tests/unit/kernel/expr/dist_gamma_table.py with mpmath at 50 digits: do not edit.")
    out.append("// {a, x, P(a, x), Q(a, x)}")
    out.append("static const gamma_row GAMMA_ROWS[] = {")
    for a, x, p, q in gamma_rows():
        out.append("    {%s, %s, %s, %s}," % (a, x, fmt(p), fmt(q)))
    out.append("};")
    out.append("// {df, x, chi2(df, x), chi2tail(df, x)}")
    out.append("static const gamma_row CHI2_ROWS[] = {")
    for df, x, p, q in chi2_rows():
        out.append("    {%s, %s, %s, %s}," % (df, x, fmt(p), fmt(q)))
    out.append("};")
    out.append("// {a, p, x with P(a, x) = p, y with Q(a, y) = p}")
    out.append("static const gamma_row INVERSE_ROWS[] = {")
    for a, p, x, y in inverse_rows():
        out.append("    {%s, %s, %s, %s}," % (a, p, fmt(x), fmt(y)))
    out.append("};")
    out.append("// {mu, k, P(K <= k), P(K >= k), P(K = k)}")
    out.append("static const poisson_row POISSON_ROWS[] = {")
    for mu, k, c, t, p in poisson_rows():
        out.append("    {%s, %d, %s, %s, %s}," % (mu, k, fmt(c), fmt(t), fmt(p)))
    out.append("};")
    out.append("// {k, p, mean with poisson(mean, k) = p, mean with poissontail(mean, k) = p;")
    out.append("//  -1 where there is none}")
    out.append("static const gamma_row POISSON_INVERSE_ROWS[] = {")
    for k, p, m, n in poisson_inverse_rows():
        out.append("    {%d, %s, %s, %s}," % (k, p, fmt(m), "-1" if mp.isnan(n) else fmt(n)))
    out.append("};")
    out.append("// {a, b, g, x, gammaden(a, b, g, x)}")
    out.append("static const gammaden_row GAMMADEN_ROWS[] = {")
    for a, b, g, x, v in gammaden_rows():
        out.append("    {%s, %s, %s, %s, %s}," % (a, b, g, x, fmt(v)))
    out.append("};")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "dist_gamma_table.inc"), "w") as f:
        f.write("\n".join(out) + "\n")
    with open(os.path.join(here, "..", "..", "..", "scripts", "expr", "dist_gamma_values.do"), "w") as f:
        f.write("\n".join(script_lines()) + "\n")


def check(expr, value, tol):
    """A do-file line failing with error 9 unless expr is within the relative
    tolerance tol of value."""
    v = fmt(value)
    if mp.mpf(value) == 0:
        return "if !(%s == 0) error 9" % expr
    return "if !(abs(%s / %s - 1) < %s) error 9" % (expr, v, tol)


def script_lines():
    lines = ["* Generated by tests/unit/kernel/expr/dist_gamma_table.py (mpmath, 50 digits): do not edit.",
             "* Gamma, chi-squared and Poisson functions against independent figures."]
    for df, x, p, q in chi2_rows():
        lines.append(check("chi2(%s, %s)" % (df, x), p, "1e-13"))
        lines.append(check("chi2tail(%s, %s)" % (df, x), q, "1e-13"))
    for a, x, p, q in gamma_rows():
        if mp.mpf(a) > 1000 or min(p, q) < mp.mpf(10) ** -200:
            continue
        lines.append(check("gammap(%s, %s)" % (a, x), p, "1e-12"))
        lines.append(check("gammaptail(%s, %s)" % (a, x), q, "1e-12"))
    for a, p, x, y in inverse_rows():
        lines.append(check("invgammap(%s, %s)" % (a, p), x, "1e-12"))
        lines.append(check("invgammaptail(%s, %s)" % (a, p), y, "1e-12"))
        df = mp.nstr(2 * mp.mpf(a), 17)
        lines.append(check("invchi2(%s, %s)" % (df, p), 2 * x, "1e-12"))
        lines.append(check("invchi2tail(%s, %s)" % (df, p), 2 * y, "1e-12"))
    for mu, k, c, t, pm in poisson_rows():
        lines.append(check("poisson(%s, %d)" % (mu, k), c, "1e-13"))
        lines.append(check("poissontail(%s, %d)" % (mu, k), t, "1e-13"))
        lines.append(check("poissonp(%s, %d)" % (mu, k), pm, "1e-11"))
    for k, p, m, n in poisson_inverse_rows():
        lines.append(check("invpoisson(%d, %s)" % (k, p), m, "1e-12"))
        if not mp.isnan(n):
            lines.append(check("invpoissontail(%d, %s)" % (k, p), n, "1e-12"))
    for a, b, g, x, v in gammaden_rows():
        lines.append(check("gammaden(%s, %s, %s, %s)" % (a, b, g, x), v, "1e-13"))
    return lines


if __name__ == "__main__":
    main()
