#!/usr/bin/env python3
"""Cells for goodness-of-fit tests of the variate generators, computed with
python3 (mpmath for the continuous distribution functions, log-gamma sums
for the discrete ones). Each row: a distribution with its parameters, cell
edges, and the probability of each cell (-inf, e0], (e0, e1], ..., (e_last, inf).
Continuous cells are the 40 equal-probability cells; discrete cells group
whole values so that each cell holds at least 0.4% of the mass.
Writes rng_gof_table.inc."""

import math

import mpmath as mp

mp.mp.dps = 30
CELLS = 40
MIN_CELL = 0.004


def quantile(cdf, q, lo, hi):
    f = lambda x: cdf(x) - q
    for _ in range(200):
        mid = (lo + hi) / 2
        if f(mid) < 0:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def continuous(cdf, lo, hi):
    edges = [float(quantile(cdf, mp.mpf(j) / CELLS, mp.mpf(lo), mp.mpf(hi))) for j in range(1, CELLS)]
    cuts = [mp.mpf(0)] + [cdf(mp.mpf(e)) for e in edges] + [mp.mpf(1)]
    probs = [float(cuts[i + 1] - cuts[i]) for i in range(len(edges) + 1)]
    return edges, probs


def normal_cdf(x):
    return mp.ncdf(x)


def gamma_cdf(a):
    return lambda x: mp.gammainc(a, 0, x, regularized=True) if x > 0 else mp.mpf(0)


def beta_cdf(a, b):
    return lambda x: mp.mpf(0) if x <= 0 else mp.mpf(1) if x >= 1 else mp.betainc(a, b, 0, x, regularized=True)


def t_cdf(df):
    def f(x):
        tail = mp.betainc(mp.mpf(df) / 2, mp.mpf(1) / 2, 0, df / (df + x * x), regularized=True) / 2
        return tail if x < 0 else 1 - tail
    return f


def discrete(logpmf, lo, hi):
    """Groups whole values lo..hi (mass outside goes to the end cells)."""
    ks = list(range(lo, hi + 1))
    p = [math.exp(logpmf(k)) for k in ks]
    total = math.fsum(p)
    cells, edges, acc = [], [], 0.0
    for k, pk in zip(ks, p):
        acc += pk
        if acc >= MIN_CELL and k < hi:
            cells.append(acc)
            edges.append(k + 0.5)
            acc = 0.0
    cells.append(acc)
    # Merge a small last cell into its neighbour.
    if len(cells) > 1 and cells[-1] < MIN_CELL:
        cells[-2] += cells[-1]
        cells.pop()
        edges.pop()
    # Mass outside the window joins the end cells.
    outside = 1 - total
    cells[0] += outside / 2
    cells[-1] += outside / 2
    return edges, cells


def lchoose(n, k):
    return math.lgamma(n + 1) - math.lgamma(k + 1) - math.lgamma(n - k + 1)


def poisson(mu):
    sd = math.sqrt(mu)
    lo, hi = max(0, int(mu - 12 * sd - 20)), int(mu + 12 * sd + 30)
    return discrete(lambda k: k * math.log(mu) - mu - math.lgamma(k + 1), lo, hi)


def binomial(n, p):
    sd = math.sqrt(n * p * (1 - p))
    lo, hi = max(0, int(n * p - 12 * sd - 20)), min(n, int(n * p + 12 * sd + 30))
    return discrete(lambda k: lchoose(n, k) + k * math.log(p) + (n - k) * math.log1p(-p), lo, hi)


def nbinomial(n, p):
    mean, sd = n * (1 - p) / p, math.sqrt(n * (1 - p)) / p
    lo, hi = 0, int(mean + 30 * sd + 40)
    return discrete(lambda k: math.lgamma(n + k) - math.lgamma(n) - math.lgamma(k + 1)
                    + n * math.log(p) + k * math.log1p(-p), lo, hi)


def hyper(N, K, n):
    mean = n * K / N
    sd = math.sqrt(n * (K / N) * (1 - K / N) * (N - n) / (N - 1))
    lo = max(0, n + K - N, int(mean - 12 * sd - 20))
    hi = min(K, n, int(mean + 12 * sd + 30))
    return discrete(lambda k: lchoose(K, k) + lchoose(N - K, n - k) - lchoose(N, n), lo, hi)


rows = []  # (name, generator, params, version code, one draw per call, edges, probs)
for code in (1, 2, 3, 4):
    rows.append(("normal code %d" % code, "normal", (0, 1, 0), code, 0) + continuous(normal_cdf, -40, 40))
for a in (0.05, 0.5, 1, 1.5, 2, 2.5, 10, 1000):
    rows.append(("gamma(%g)" % a, "gamma", (a, 1, 0), 4, 0) + continuous(gamma_cdf(a), 0, a + 60 * math.sqrt(a) + 100))
for a, b, single in ((1, 3, 0), (3, 1, 0), (0.3, 0.4, 0), (0.6, 0.7, 0), (0.6, 0.7, 1), (0.5, 3, 0),
                     (0.5, 3, 1), (3, 0.5, 0), (0.7, 1.3, 0), (0.1, 0.5, 0), (3, 3, 0), (40, 40, 0),
                     (2, 5, 0), (5, 2, 0), (1.5, 1.7, 0), (10, 30, 0), (2.5, 1.5, 0), (1.5, 9, 0)):
    rows.append(("beta(%g,%g)%s" % (a, b, " single" if single else ""), "beta", (a, b, 0), 4, single)
                + continuous(beta_cdf(a, b), 0, 1))
for df in (1, 2.5, 3, 5, 30, 200):
    rows.append(("t(%g)" % df, "t", (df, 0, 0), 4, 0) + continuous(t_cdf(df), -1e4, 1e4))
for mu in (0.5, 3, 15, 15.5, 40, 125, 125.5, 1000, 1e6):
    rows.append(("poisson(%g)" % mu, "poisson", (mu, 0, 0), 4, 0) + poisson(mu))
for n, p in ((10, 0.3), (30, 0.5), (40, 0.5), (500, 0.1), (100, 0.9), (1000, 0.5), (100000, 0.7),
             (3000000000, 0.5)):
    rows.append(("binomial(%g,%g)" % (n, p), "binomial", (n, p, 0), 4, 0) + binomial(n, p))
for n, p in ((1, 0.3), (2, 0.5), (0.5, 0.2), (20, 0.5), (50, 0.1), (3, 0.001)):
    rows.append(("nbinomial(%g,%g)" % (n, p), "nbinomial", (n, p, 0), 4, 0) + nbinomial(n, p))
for N, K, n in ((20, 5, 3), (20, 15, 5), (20, 5, 15), (20, 15, 15), (500, 100, 50), (600, 200, 150),
                (1000, 300, 400), (100000, 30000, 40000), (100000, 70000, 40000),
                (1000000, 500000, 500000)):
    rows.append(("hypergeometric(%d,%d,%d)" % (N, K, n), "hyper", (N, K, n), 4, 0) + hyper(N, K, n))

with open(__file__.replace(".py", ".inc"), "w") as f:
    f.write("// Generated by rng_gof_table.py.\n")
    for name, gen, par, code, single, edges, probs in rows:
        assert abs(sum(probs) - 1) < 1e-9, name
        assert len(probs) == len(edges) + 1
        f.write('{"%s", GOF_%s, {%r, %r, %r}, %d, %d,\n {%s},\n {%s}},\n' % (
            name, gen.upper(), float(par[0]), float(par[1]), float(par[2]), code, single,
            ", ".join(repr(e) for e in edges), ", ".join(repr(p) for p in probs)))
