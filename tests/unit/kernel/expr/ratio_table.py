#!/usr/bin/env python3
"""Reference values for the incomplete gamma and beta ratios and their kernels.

Writes ratio_table.inc next to this script. Every figure is computed with
mpmath at 50 significant digits, independently of the C++ code. Cases are
drawn (with a fixed seed) so that every evaluation method of the two ratio
algorithms gets its share: the method a case reaches is decided by a copy of
the algorithms' selection rules below, and recorded with the row.

Each row carries its own relative tolerance: a base accuracy plus the error
that rounding the inputs by a few units in the last place produces
(4 eps times the condition number |d ln f / d ln x|), which no algorithm
working in double precision can avoid.

Run: python3 tests/unit/kernel/expr/ratio_table.py
"""
import math
import os
import random

import mpmath as mp

mp.mp.dps = 50
EPS = 2.0 ** -52
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'ratio_table.inc')
# References below this are written as 0: near the underflow threshold the
# algorithms' intermediate factors lose precision to gradual underflow.
TINY = 1e-250

rng = random.Random(20261217)
U = rng.uniform


def logu(lo, hi):
    return 10 ** U(math.log10(lo), math.log10(hi))


# ---------------------------------------------------------------- references

def gamma_pq(a, x):
    """P(a, x) and Q(a, x) of the double arguments."""
    a = mp.mpf(a)
    x = mp.mpf(x)
    try:
        return (mp.gammainc(a, 0, x, regularized=True),
                mp.gammainc(a, x, mp.inf, regularized=True))
    except mp.libmp.libhyper.NoConvergence:
        pass
    with mp.workdps(mp.mp.dps + 30):
        # power series of P, all terms positive
        t = mp.mpf(1)
        s = mp.mpf(1)
        k = 0
        while True:
            k += 1
            t *= x / (a + k)
            s += t
            if t < s * mp.mpf(10) ** (-mp.mp.dps):
                break
        p = mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * s
        q = 1 - p
        if x > a and q < mp.mpf(10) ** -20:
            # modified Lentz on the continued fraction of Gamma(a, x)
            tiny = mp.mpf(10) ** -200
            bb = x + 1 - a
            c = 1 / tiny
            d = 1 / bb
            h = d
            i = 0
            while True:
                i += 1
                an = -i * (i - a)
                bb += 2
                d = an * d + bb
                d = tiny if d == 0 else d
                c = bb + an / c
                c = tiny if c == 0 else c
                d = 1 / d
                de = d * c
                h *= de
                if abs(de - 1) < mp.mpf(10) ** (-mp.mp.dps):
                    break
            q = mp.exp(a * mp.log(x) - x - mp.loggamma(a)) * h
        return +p, +q


def exact_xy(x, y):
    """The smaller of x and y is taken as exact, the other as its complement."""
    x = mp.mpf(x)
    y = mp.mpf(y)
    if x <= y:
        return x, 1 - x
    return 1 - y, y


def beta_ww1(a, b, x, y):
    """I_x(a, b) and 1 - I_x(a, b)."""
    a = mp.mpf(a)
    b = mp.mpf(b)
    x, y = exact_xy(x, y)
    swapped = False
    if x > a / (a + b):
        a, b, x, y = b, a, y, x
        swapped = True
    with mp.workdps(mp.mp.dps + 30):
        # x <= a/(a + b): the series x^a y^b/(a B) sum (a+b)_k/(a+1)_k x^k
        # has decreasing positive terms
        t = mp.mpf(1)
        s = mp.mpf(1)
        k = 0
        tol = mp.mpf(10) ** (-mp.mp.dps - 5)
        ok = True
        while True:
            t *= (a + b + k) / (a + 1 + k) * x
            k += 1
            s += t
            if t < s * tol:
                break
            if k > 50000:
                ok = False
                break
        if ok:
            lf = (a * mp.log(x) + b * mp.log(y) - mp.log(a)
                  - (mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)))
            w = mp.exp(lf) * s
            w1 = 1 - w
        else:
            # x near 1: the lower tail of the swapped ratio at the small y
            w1 = mp.betainc(b, a, 0, y, regularized=True)
            w = 1 - w1
            if w < mp.mpf(10) ** (-mp.mp.dps + 20):
                raise ValueError('beta reference lost')
    w = +w
    w1 = +w1
    return (w1, w) if swapped else (w, w1)


def beta_density_term(a, b, x, y):
    """x^a y^b / B(a, b) with the exact pair."""
    a = mp.mpf(a)
    b = mp.mpf(b)
    x, y = exact_xy(x, y)
    return mp.exp(a * mp.log(x) + b * mp.log(y) - mp.log(mp.beta(a, b)))


def cond_of(f, args):
    """Sum over the arguments of |arg * d ln f / d arg|."""
    total = mp.mpf(0)
    v = f(*args)
    if v == 0:
        return mp.mpf(0)
    for i, arg in enumerate(args):
        if arg == 0:
            continue

        def g(t, i=i):
            a2 = list(args)
            a2[i] = t
            return f(*a2)
        total += abs(arg * mp.diff(g, mp.mpf(arg)) / v)
    return total


# ------------------------------------------------- selection rules of the algorithms

def gamma_region(a, x):
    if a < 1:
        if a == 0.5:
            return 'half_erf'
        return 'small_a_series' if x < 1.1 else 'small_a_fraction'
    if a < 20:
        if a <= x < 31 and 2 * a == int(2 * a):
            return 'integer_sum' if a == int(a) else 'half_integer_sum'
    else:
        lam = x / a
        s = 1 - lam
        z = lam - 1 - math.log(lam)
        if z >= 700 / a:
            return 'limit'
        if abs(s) <= 0.25e-3 / math.sqrt(a):
            return 'temme_at_1'
        if abs(s) <= 0.4:
            return 'temme_near_1' if abs(s) <= 1e-3 else 'temme_uniform'
    big = '_large_a' if a >= 20 else ''
    if x <= max(a, 2.30258509299405):
        return 'power_series' + big
    if x < 31:
        return 'fraction' + big
    return 'asymptotic' + big


def beta_region(a, b, x, y):
    eps = max(EPS, 1e-15)
    if max(a, b) < 1e-3 * eps:
        return 'tiny_parameters'
    a0, b0, x0 = a, b, x
    sw = ''
    if min(a, b) <= 1:
        if x > 0.5:
            a0, b0, x0 = b, a, y
            sw = '_swapped'
        if b0 < min(eps, eps * a0):
            m = 'fpser'
        elif a0 < min(eps, eps * b0) and b0 * x0 <= 1:
            m = 'apser'
        elif max(a0, b0) <= 1:
            if a0 >= min(0.2, b0) or x0 ** a0 <= 0.9:
                m = 'bpser'
            elif x0 >= 0.3:
                m = 'bpser_complement'
            else:
                m = 'bup_bgrat'
        else:
            if b0 <= 1:
                m = 'bpser'
            elif x0 >= 0.3:
                m = 'bpser_complement'
            elif x0 < 0.1 and (x0 * b0) ** a0 <= 0.7:
                m = 'bpser'
            elif b0 > 15:
                m = 'bgrat'
            else:
                m = 'bup_bgrat'
    else:
        lam = (a + b) * y - b if a > b else a - (a + b) * x
        if lam < 0:
            a0, b0, x0 = b, a, y
            sw = '_swapped'
            lam = -lam
        if b0 < 40 and b0 * x0 <= 0.7:
            m = 'bpser_large'
        elif b0 < 40:
            if x0 <= 0.7:
                m = 'bup_bpser'
            else:
                m = 'bup_bup_bgrat' if a0 <= 15 else 'bup_bgrat_large'
        elif a0 > b0:
            m = 'bfrac' if (b0 <= 100 or lam > 0.03 * b0) else 'basym'
        else:
            m = 'bfrac' if (a0 <= 100 or lam > 0.03 * a0) else 'basym'
    return m + sw


# ---------------------------------------------------------------- case drawing

def gamma_candidate():
    k = rng.randrange(11)
    if k == 0:
        return logu(1e-3, 0.999), U(1e-3, 1.1)
    if k == 1:
        return logu(1e-3, 0.999), U(1.1, 60)
    if k == 2:
        return 0.5, logu(1e-3, 40)
    if k == 3:
        a = float(rng.randint(1, 19))
        return a, U(a, 31)
    if k == 4:
        a = rng.randint(1, 19) + 0.5
        return a, U(a, 31)
    if k == 5:
        return U(1, 20), logu(0.01, 80)
    if k == 6:
        a = logu(20, 1e6)
        return a, a * (1 - U(-1, 1) * 0.25e-3 / math.sqrt(a))
    if k == 7:
        a = logu(20, 1e6)
        return a, a * (1 - U(-1e-3, 1e-3))
    if k == 8:
        a = logu(20, 1e5)
        return a, a * (1 - U(-0.4, 0.4))
    if k == 9:
        a = logu(20, 300)
        return a, a * (1 - U(0.4, 0.95))
    a = logu(20, 300)
    return a, a * (1 + U(0.4, 2.5))


def beta_candidate():
    k = rng.randrange(12)
    pairs = [
        (logu(1e-3, 1), logu(1e-3, 1)),
        (logu(1e-3, 1), logu(1, 100)),
        (logu(1, 100), logu(1e-3, 1)),
        (logu(1e-18, 1e-16), logu(1e-3, 10)),
        (logu(1e-3, 10), logu(1e-18, 1e-16)),
        (logu(1, 40), logu(1, 40)),
        (logu(1, 40), logu(40, 1000)),
        (logu(40, 1e4), logu(40, 1e4)),
        (logu(100, 1e5), logu(100, 1e5)),
        (logu(15, 300), logu(1e-2, 1)),
        (logu(1e-2, 1), logu(15, 300)),
        (logu(15, 100), logu(1, 15)),
    ]
    a, b = pairs[k]
    r = rng.random()
    if r < 0.3:
        x = a / (a + b) * (1 + U(-0.03, 0.03))
    elif r < 0.5:
        x = logu(1e-4, 0.3)
    elif r < 0.7:
        x = 1 - logu(1e-4, 0.3)
    else:
        x = U(0, 1)
    x = min(max(x, 1e-6), 1 - 1e-6)
    # keep the smaller of the pair exact and the other its rounded complement
    if x <= 0.5:
        return a, b, x, 1 - x
    y = 1 - x
    return a, b, 1 - y, y


GAMMA_REGIONS = ['half_erf', 'small_a_series', 'small_a_fraction', 'integer_sum',
                 'half_integer_sum', 'power_series', 'fraction', 'asymptotic',
                 'power_series_large_a', 'fraction_large_a', 'asymptotic_large_a',
                 'temme_at_1', 'temme_near_1', 'temme_uniform']
BETA_REGIONS = [m + s for m in ['fpser', 'apser', 'bpser', 'bpser_complement', 'bup_bgrat',
                                'bgrat', 'bpser_large', 'bup_bpser', 'bup_bup_bgrat',
                                'bup_bgrat_large', 'bfrac', 'basym']
                for s in ['', '_swapped']]
PER_REGION = 8


def collect(candidate, region_of, regions, tries):
    rows = {r: [] for r in regions}
    for _ in range(tries):
        c = candidate()
        r = region_of(*c)
        if r in rows and len(rows[r]) < PER_REGION:
            rows[r].append(c)
        if all(len(v) >= PER_REGION for v in rows.values()):
            break
    return rows


def fmt(v):
    v = float(v)
    if v == 0.0:
        return '0.0'
    return repr(v)


def ref_value(v):
    return '0.0' if abs(v) < TINY else fmt(v)


def tol_for(base, cond):
    return base + 4 * EPS * float(cond)


def main():
    out = []
    out.append('// Generated by ratio_table.py (mpmath, 50 digits); do not edit.')

    # ---- kernels: name, two arguments, reference, tolerance
    kernels = []
    k_defs = [
        ('alnrel', lambda: (U(-0.9, 3),), lambda a: mp.log1p(a)),
        ('alnrel', lambda: (U(-0.375, 0.375),), lambda a: mp.log1p(a)),
        ('rlog', lambda: (U(0.2, 3),), lambda x: x - 1 - mp.log(x)),
        ('rlog', lambda: (U(0.61, 1.57),), lambda x: x - 1 - mp.log(x)),
        ('rlog1', lambda: (U(-0.6, 1),), lambda x: x - mp.log1p(x)),
        ('rlog1', lambda: (U(-0.39, 0.57),), lambda x: x - mp.log1p(x)),
        ('rexp', lambda: (U(-1, 1),), lambda x: mp.expm1(x)),
        ('rexp', lambda: (U(-0.15, 0.15),), lambda x: mp.expm1(x)),
        ('erf', lambda: (U(-6, 6),), lambda x: mp.erf(x)),
        ('erfc', lambda: (U(-6, 26),), lambda x: mp.erfc(x)),
        ('erfcx', lambda: (U(-5, 60),), lambda x: mp.exp(x * x) * mp.erfc(x)),
        ('gam1', lambda: (U(-0.5, 1.5),), lambda a: 1 / mp.gamma(a + 1) - 1),
        ('gamln1', lambda: (U(-0.2, 1.25),), lambda a: mp.loggamma(1 + a)),
        ('gamln', lambda: (logu(1e-3, 1e4),), lambda a: mp.loggamma(a)),
        ('gamfn', lambda: (U(-14.9, 14.9),), lambda a: mp.gamma(a)),
        ('gamfn', lambda: (U(-170, 170),), lambda a: mp.gamma(a)),
        ('psi', lambda: (U(-10, 0.5),), lambda x: mp.digamma(x)),
        ('psi', lambda: (logu(0.5, 1e4),), lambda x: mp.digamma(x)),
        ('algdiv', lambda: (logu(1e-2, 1e3), U(8, 2000)),
         lambda a, b: mp.loggamma(b) - mp.loggamma(a + b)),
        ('bcorr', lambda: (U(8, 500), U(8, 500)), None),
        ('betaln', lambda: (logu(1e-3, 2e3), logu(1e-3, 2e3)),
         lambda a, b: mp.log(mp.beta(a, b))),
        ('betaln', lambda: (U(2, 8), U(1000, 5000)), lambda a, b: mp.log(mp.beta(a, b))),
        ('gsumln', lambda: (U(1, 2), U(1, 2)), lambda a, b: mp.loggamma(a + b)),
    ]

    def delta(t):
        return mp.loggamma(t) - ((t - 0.5) * mp.log(t) - t + 0.5 * mp.log(2 * mp.pi))

    def bcorr_ref(a, b):
        return delta(a) + delta(b) - delta(a + b)

    for name, gen, f in k_defs:
        if f is None:
            f = bcorr_ref
        for _ in range(6):
            args = gen()
            if name == 'gamfn' and abs(args[0] - round(args[0])) < 1e-3:
                continue
            margs = [mp.mpf(v) for v in args]
            v = f(*margs)
            cond = cond_of(f, margs)
            a1 = args[0]
            a2 = args[1] if len(args) > 1 else 0.0
            kernels.append('    {"%s", %s, %s, %s, %s},' % (name, fmt(a1), fmt(a2), fmt(v),
                                                             fmt(tol_for(1e-14, cond))))
    out.append('static const KernelRow kKernelRows[] = {')
    out.extend(kernels)
    out.append('};')

    # ---- incomplete gamma ratio: region, a, x, P, Q, tolerance
    grows = collect(gamma_candidate, gamma_region, GAMMA_REGIONS, 200000)
    # points named by the algorithm's own analysis: x = a through Temme's
    # expansion, a near-1 ratio at a large a, tiny arguments
    fixed_gamma = [(30.0, 30.0), (1e5, 1e5 + 1), (20.0, 20.0), (1e-10, 1e-10), (1e-3, 1e3),
                   (0.5, 1e-20), (5e4, 1.3e4), (0.25, 1e-300)]
    for a, x in fixed_gamma:
        grows.setdefault(gamma_region(a, x), []).append((a, x))
    out.append('static const GammaRow kGammaRows[] = {')
    for region in GAMMA_REGIONS + sorted(set(grows) - set(GAMMA_REGIONS)):
        for a, x in grows[region]:
            p, q = gamma_pq(a, x)
            xf = mp.exp(a * mp.log(mp.mpf(x)) - x - mp.loggamma(a))  # x times the density
            tp = tol_for(1e-14, xf / p if p > 0 else 0)
            tq = tol_for(1e-14, xf / q if q > 0 else 0)
            out.append('    {"%s", %s, %s, %s, %s, %s, %s},' % (
                region, fmt(a), fmt(x), ref_value(p), ref_value(q), fmt(tp), fmt(tq)))
    out.append('};')

    # ---- incomplete beta ratio: region, a, b, x, y, w, w1, tolerances
    brows = collect(beta_candidate, beta_region, BETA_REGIONS, 400000)
    fixed_beta = [(1.0, 1.0, 0.5, 0.5), (1000.0, 1000.0, 0.5, 0.5), (1e-5, 1e-5, 0.5, 0.5),
                  (2e-19, 3e-19, 0.25, 0.75), (0.5, 0.5, 1e-300, 1.0), (1e5, 0.5, 0.99999, 1e-5)]
    for a, b, x, y in fixed_beta:
        brows.setdefault(beta_region(a, b, x, y), []).append((a, b, x, y))
    out.append('static const BetaRow kBetaRows[] = {')
    for region in BETA_REGIONS + sorted(set(brows) - set(BETA_REGIONS)):
        base = 3e-14 if region.startswith('basym') else 1e-14
        for a, b, x, y in brows[region]:
            w, w1 = beta_ww1(a, b, x, y)
            dens = beta_density_term(a, b, x, y)
            # the exact member of the pair carries the rounding: x f(x) or y f(x)
            c = dens / mp.mpf(y) if x <= y else dens / mp.mpf(x)
            tw = tol_for(base, c / w if w > 0 else 0)
            tw1 = tol_for(base, c / w1 if w1 > 0 else 0)
            out.append('    {"%s", %s, %s, %s, %s, %s, %s, %s, %s},' % (
                region, fmt(a), fmt(b), fmt(x), fmt(y), ref_value(w), ref_value(w1),
                fmt(tw), fmt(tw1)))
    out.append('};')

    # ---- the beta-ratio methods called directly: method, a, b, x, y, n or mu,
    # lambda, reference
    eps = max(EPS, 1e-15)
    methods = []

    def I(a, b, x, y):
        return beta_ww1(a, b, x, y)[0]

    def add(name, a, b, x, y, n, lam, ref, tol=1e-14):
        if name not in ('basym', 'apser', 'fpser') and not name.startswith('grat1'):
            # rounding of the exact member of (x, y) through x^a y^b
            c = abs(a - b * x / y) if x <= y else abs(b - a * y / x)
            tol += 4 * EPS * c
        methods.append('    {"%s", %s, %s, %s, %s, %d, %s, %s, %s},' % (
            name, fmt(a), fmt(b), fmt(x), fmt(y), n, fmt(lam), fmt(ref), fmt(tol)))

    for a, b, x in [(0.3, 0.8, 0.2), (5.0, 30.0, 0.01), (0.7, 12.0, 0.05)]:
        add('bpser', a, b, x, 1 - x, 0, 0.0, I(a, b, x, 1 - x))
    for a, b, x, n in [(2.5, 3.2, 0.4, 5), (0.4, 1.7, 0.2, 20), (1.5, 30.0, 0.9, 1)]:
        y = 1 - x
        add('bup', a, b, x, y, n, 0.0, I(a, b, x, y) - I(a + n, b, x, y), 2e-14)
    for a, b, x in [(50.0, 60.0, 0.3), (200.0, 45.0, 0.85)]:
        y = 1 - x
        add('bfrac', a, b, x, y, 0, (a + b) * y - b, I(a, b, x, y), 2e-14)
    for a, b, lam in [(500.0, 700.0, 3.0), (1e4, 2e4, 10.0)]:
        # lambda = (a + b) y - b fixes x
        y = float((mp.mpf(lam) + b) / (a + b))
        add('basym', a, b, 1 - y, y, 0, lam, beta_ww1(a, b, 1 - y, y)[0], 3e-14)
    for a, b, x in [(1e-17, 0.5, 0.3), (3e-17, 2.0, 0.4)]:
        add('apser', a, b, x, 1 - x, 0, 0.0, beta_ww1(a, b, x, 1 - x)[1])
    for a, b, x in [(0.5, 1e-17, 0.3), (4.0, 2e-17, 0.45)]:
        add('fpser', a, b, x, 1 - x, 0, 0.0, I(a, b, x, 1 - x))
    for a, b, x in [(0.4, 0.7, 0.3), (3.0, 5.5, 0.6), (0.5, 20.0, 0.02), (20.0, 30.0, 0.45),
                    (0.3, 4.5, 0.7)]:
        add('brcomp', a, b, x, 1 - x, 0, 0.0, beta_density_term(a, b, x, 1 - x))
    for mu, a, b, x in [(-700, 3.0, 5.5, 0.6), (50, 20.0, 30.0, 0.45), (-3, 0.4, 0.7, 0.3)]:
        add('brcmp1', a, b, x, 1 - x, mu, 0.0, mp.exp(mu) * beta_density_term(a, b, x, 1 - x))
    for a, b, x in [(60.0, 0.5, 0.99), (200.0, 0.9, 0.995)]:
        # bgrat adds the expansion of I_x(a, b) to w = 0
        add('bgrat', a, b, x, 1 - x, 0, 0.0, I(a, b, x, 1 - x), 1e-13)
    for a, x in [(0.3, 0.5), (0.8, 4.0), (0.5, 2.0), (0.6, 0.1)]:
        r = mp.exp(-mp.mpf(x) + a * mp.log(x) - mp.loggamma(a))
        p, q = gamma_pq(a, x)
        add('grat1_p', a, 0.0, x, float(r), 0, 0.0, p)
        add('grat1_q', a, 0.0, x, float(r), 0, 0.0, q)
    out.append('static const MethodRow kMethodRows[] = {')
    out.extend(methods)
    out.append('};')

    with open(OUT, 'w') as fh:
        fh.write('\n'.join(out) + '\n')
    missing = [r for r in GAMMA_REGIONS if len(grows[r]) < PER_REGION]
    missing += [r for r in BETA_REGIONS if len(brows[r]) < PER_REGION]
    print('wrote', OUT, 'short regions:', missing)


if __name__ == '__main__':
    main()
