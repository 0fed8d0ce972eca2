#!/usr/bin/env python3
"""Reference values for tests/unit/kernel/expr/dist_more_test.cpp, written to dist_more_table.inc.

Independent of the C++ code: the noncentral chi-squared, beta and F functions
are their Poisson mixtures of central distributions summed in mpmath at 40
digits; the studentized range and Dunnett's distribution are mpmath
quadratures (tanh-sinh, 20 digits) of their integral definitions over the
scale and the normal component; the inverses are mpmath roots of those
functions. Run: python3 tests/unit/kernel/expr/dist_more_table.py > tests/unit/kernel/expr/dist_more_table.inc
(about 20 minutes on 8 cores; the roots of the nested quadratures dominate).
"""
from multiprocessing import Pool

import mpmath as mp


def pois_mix(lam, term):
    """sum_j Pois(j; lam/2) term(j), summed until the weights are used up."""
    a = mp.mpf(lam) / 2
    if a == 0:
        return term(0)
    j0 = int(a)
    total = mp.mpf(0)
    wsum = mp.mpf(0)
    j = j0
    while j >= 0:  # downward from the mode
        w = mp.exp(j * mp.log(a) - a - mp.loggamma(j + 1))
        total += w * term(j)
        wsum += w
        if w < mp.mpf(10) ** -45:
            break
        j -= 1
    j = j0 + 1
    while True:
        w = mp.exp(j * mp.log(a) - a - mp.loggamma(j + 1))
        total += w * term(j)
        wsum += w
        if w < mp.mpf(10) ** -45 and j > a:
            break
        j += 1
    return total


def nchi2(df, lam, x):
    df, x = mp.mpf(df), mp.mpf(x)
    return pois_mix(lam, lambda j: mp.gammainc(df / 2 + j, 0, x / 2, regularized=True))


def nibeta(a, b, lam, x):
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    return pois_mix(lam, lambda j: mp.betainc(a + j, b, 0, x, regularized=True))


def betaden(a, b, x):
    return mp.exp((a - 1) * mp.log(x) + (b - 1) * mp.log(1 - x) - mp.log(mp.beta(a, b)))


def nbetaden(a, b, lam, x):
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    return pois_mix(lam, lambda j: betaden(a + j, b, x))


def nftail(d1, d2, lam, f):
    d1, d2, f = mp.mpf(d1), mp.mpf(d2), mp.mpf(f)
    x = d1 * f / (d2 + d1 * f)
    a, b = d1 / 2, d2 / 2
    # upper tail as a mixture of upper tails, free of cancellation
    return pois_mix(lam, lambda j: mp.betainc(a + j, b, x, 1, regularized=True))


def nfden(d1, d2, lam, f):
    d1, d2, f = mp.mpf(d1), mp.mpf(d2), mp.mpf(f)
    e = f * d1 / d2
    return nbetaden(d1 / 2, d2 / 2, lam, e / (e + 1)) * (d1 / d2) / (1 + e) ** 2


def Phi(x):
    return mp.ncdf(x)


def phi(x):
    return mp.npdf(x)


def scale_density(df):
    """Density of s = sqrt(chi2(df)/df)."""
    df = mp.mpf(df)
    c = mp.log(2) * (1 - df / 2) + (df / 2) * mp.log(df) - mp.loggamma(df / 2)
    return lambda s: mp.exp(c + (df - 1) * mp.log(s) - df * s * s / 2) if s > 0 else mp.mpf(0)


def range_prob(k, w):
    """P(range of k standard normals <= w)."""
    if w <= 0:
        return mp.mpf(0)
    f = lambda x: phi(x) * (Phi(x) - Phi(x - w)) ** (k - 1)
    return k * mp.quad(f, [-mp.inf, w / 2, mp.inf])


def over_scale(df, g):
    """E g(s) for s = sqrt(chi2(df)/df); g(s) itself for infinite df."""
    if df is None:
        return g(mp.mpf(1))
    dens = scale_density(df)
    sd = 1 / mp.sqrt(df)
    pts = [0, 1, 1 + 8 * sd, mp.inf]
    return mp.quad(lambda s: dens(s) * g(s), pts)


def srange(k, r, df, q):
    mp.mp.dps = 20
    return over_scale(df, lambda s: range_prob(k, q * s) ** r)


def dunnett_inner(k, c):
    rt2 = mp.sqrt(2)
    f = lambda y: phi(y) * (Phi(y + rt2 * c) - Phi(y - rt2 * c)) ** k
    return mp.quad(f, [-mp.inf, 0, mp.inf])


def dunnett(k, df, x):
    mp.mp.dps = 20
    return over_scale(df, lambda s: dunnett_inner(k, x * s))


def bisect(fn, p, lo, hi, steps=80):
    """Root of fn(x) = p in [lo, hi] by bisection (fn monotone either way)."""
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    up = fn(hi) > fn(lo)
    for _ in range(steps):
        m = (lo + hi) / 2
        if (fn(m) < p) == up:
            lo = m
        else:
            hi = m
    return (lo + hi) / 2


def root(fn, p, x0, tol=mp.mpf(10) ** -20):
    return mp.findroot(lambda x: fn(x) - p, (mp.mpf(x0), mp.mpf(x0) * 1.02), solver='secant',
                       tol=tol, verify=False)


# ---- cases ----

NCHI2 = [(3, 1, 2), (1, 0.5, 0.1), (10, 20, 25), (5, 100, 90), (200, 1000, 1300),
         (2, 5, 30), (4, 3, 0.01), (50, 200, 150), (1, 1000, 900), (7, 0.001, 5),
         (3, 1, 100), (120, 10, 60),
         # e^-(x/2) below the double range
         (200, 1000, 1450), (100, 1000, 1500), (1, 1000, 1600)]
INVNCHI2 = [(3, 1, 0.5), (10, 20, 0.95), (5, 100, 0.01), (2, 5, 0.999), (200, 1000, 0.5)]
NPNCHI2 = [(3, 2, 0.3), (10, 25, 0.5), (5, 90, 0.05), (1, 1, 0.6)]
NIBETA = [(2, 3, 5, 0.4), (0.5, 0.5, 1, 0.3), (10, 4, 50, 0.8), (3, 7, 200, 0.9),
          (1, 1, 1000, 0.99), (20, 20, 10, 0.5), (2, 3, 5, 0.01), (5, 2, 30, 0.95),
          (1.5, 2.5, 0.2, 0.7), (4, 6, 500, 0.97), (2, 3, 50, 1e-5)]
NFTAIL = [(3, 10, 2, 1.5), (5, 20, 10, 3), (1, 1, 1, 1), (10, 50, 100, 8), (4, 12, 0.5, 0.2),
          (2, 5, 30, 20), (6, 30, 400, 60), (3, 10, 2, 15), (2, 50, 5, 40)]
INVNIBETA = [(2, 3, 5, 0.5), (10, 4, 50, 0.1), (3, 7, 200, 0.9), (0.5, 0.5, 1, 0.02)]
INVNFTAIL = [(3, 10, 2, 0.05), (5, 20, 10, 0.5), (1, 1, 1, 0.9), (10, 50, 100, 0.01)]
# (k, r, df, q); df None means infinite
SRANGE = [(3, 1, 10, 3.0), (3, 1, 10, 1.0), (3, 1, None, 3.31), (5, 1, 20, 4.0),
          (10, 1, 5, 6.0), (2, 1, 2, 1.0), (4, 3, 30, 4.0), (6, 2, None, 4.5),
          (3, 1, 200, 2.5), (20, 1, 60, 5.0)]
INVSRANGE = [(3, 1, 10, 0.95), (5, 1, None, 0.9), (4, 2, 30, 0.99)]
# (k, df, x)
DUNNETT = [(1, None, 1.5), (2, None, 2.0), (3, 10, 2.0), (5, 20, 2.5), (10, 6, 3.0),
           (2, 2, 1.0), (4, 100, 2.3), (3, 300, 2.2), (8, None, 3.0)]
INVDUNNETT = [(3, 10, 0.95), (2, None, 0.9), (6, 30, 0.99)]


def job(item):
    kind, args = item
    mp.mp.dps = 40
    if kind == 'nchi2':
        return nchi2(*args)
    if kind == 'invnchi2':
        df, lam, p = args
        return bisect(lambda x: nchi2(df, lam, x), p, 0, 1500)
    if kind == 'npnchi2':
        df, x, p = args
        return bisect(lambda l: nchi2(df, l, x), p, 0, 300)
    if kind == 'nibeta':
        return nibeta(*args)
    if kind == 'nbetaden':
        return nbetaden(*args)
    if kind == 'nftail':
        return nftail(*args)
    if kind == 'nfden':
        return nfden(*args)
    if kind == 'invnibeta':
        a, b, lam, p = args
        return bisect(lambda x: nibeta(a, b, lam, x), p, 0, 1)
    if kind == 'invnftail':
        d1, d2, lam, p = args
        return bisect(lambda f: nftail(d1, d2, lam, f), p, 0, 1000)
    if kind == 'srange':
        return srange(*args)
    if kind == 'invsrange':
        k, r, df, p = args
        return root(lambda q: srange(k, r, df, q), p, 3.8, mp.mpf(10) ** -14)
    if kind == 'dunnett':
        return dunnett(*args)
    if kind == 'invdunnett':
        k, df, p = args
        return root(lambda x: dunnett(k, df, x), p, 2.5, mp.mpf(10) ** -14)
    raise ValueError(kind)


def fmt(v):
    if v is None:
        return 'MISSING_DOT'
    return repr(float(v))


def main():
    groups = [('nchi2', NCHI2), ('invnchi2', INVNCHI2), ('npnchi2', NPNCHI2),
              ('nibeta', NIBETA), ('nbetaden', NIBETA), ('nftail', NFTAIL), ('nfden', NFTAIL),
              ('invnibeta', INVNIBETA), ('invnftail', INVNFTAIL), ('srange', SRANGE),
              ('invsrange', INVSRANGE), ('dunnett', DUNNETT), ('invdunnett', INVDUNNETT)]
    items = [(kind, args) for kind, rows in groups for args in rows]
    # the slow quadratures first, so that the pool ends together
    order = sorted(range(len(items)), key=lambda i: items[i][0] not in ('invsrange', 'invdunnett'))
    with Pool() as pool:
        done = pool.map(job, [items[i] for i in order], chunksize=1)
    values = [None] * len(items)
    for i, v in zip(order, done):
        values[i] = v
    out = ['// Generated by dist_more_table.py (mpmath); do not edit.']
    i = 0
    for kind, rows in groups:
        out.append('static const dm_row %s_rows[] = {' % kind)
        for args in rows:
            cells = [fmt(a) for a in args] + ['0'] * (4 - len(args))
            out.append('    {{%s}, %d, %s},' % (', '.join(cells), len(args), repr(float(values[i]))))
            i += 1
        out.append('};')
    print('\n'.join(out))


if __name__ == '__main__':
    main()
