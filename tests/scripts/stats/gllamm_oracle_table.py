#!/usr/bin/env python3
"""Independent figures for the gllamm internals, from SciPy and NumPy:
the log densities of the four families under their links (scipy.stats
binom, poisson, norm, gamma), the ordinal probabilities of a cumulative logit
and probit model, and the marginal log likelihood of a two-level
random-intercept logit, both as the 20-point Gauss-Hermite sum
(numpy.polynomial.hermite.hermgauss) that the do-file's driver computes over
_gllamm_fl and _gllamm_lnu, and by scipy.integrate.quad. Writes
gllamm_oracle.do. Run once with Debian's /usr/bin/python3:

  /usr/bin/python3 tests/scripts/stats/gllamm_oracle_table.py
"""
import math
import os

import numpy as np
from scipy import integrate, stats

# ---- families and links: one row per observation ----
# (family word index, link word index, y, xb, zu, N, s)
FL_ROWS = [
    (1, 1, 2, 0.3, -0.1, 3, 1), (1, 1, 0, -1.2, 0.4, 1, 1), (1, 1, 5, 1.5, 0.2, 5, 1),
    (2, 2, 3, 0.7, 0.2, 1, 1), (2, 2, 0, -0.5, 0.1, 1, 1),
    (3, 3, 1.7, 1.2, 0.1, 1, 0.8), (3, 3, -0.4, 0.3, -0.2, 1, 2.5),
    (4, 2, 2.5, 0.6, 0.1, 1, 0.7), (4, 2, 0.3, -0.2, 0.05, 1, 1.3),
]


def fl_expected(fam, link, y, xb, zu, N, s):
    eta = xb + zu
    mu = {1: 1 / (1 + math.exp(-eta)), 2: math.exp(eta), 3: eta}[link]
    if fam == 1:
        return mu, stats.binom.logpmf(y, N, mu)
    if fam == 2:
        return mu, stats.poisson.logpmf(y, mu)
    if fam == 3:
        return mu, stats.norm.logpdf(y, mu, s)
    nu = 1 / (s * s)
    return mu, stats.gamma.logpdf(y, a=nu, scale=mu / nu)


# ---- ordinal: (response, y, xb, zu, cut 1 of response 1, cut 2 of response 1, cut of response 2) ----
ORD_ROWS = [(1, 1, 0.2, 0.1, -0.5, 0.8, 0.0), (1, 2, 0.2, -0.3, -0.5, 0.8, 0.0),
            (1, 3, 1.1, 0.2, -0.5, 0.8, 0.0), (2, 0, 0.4, 0.1, 0.0, 0.0, 0.3),
            (2, 1, 0.4, -0.2, 0.0, 0.0, 0.3)]


def ord_expected(resp, y, xb, zu, k1, k2, c2):
    eta = xb + zu
    if resp == 1:
        F = lambda x: 1 / (1 + math.exp(-x))
        p = {1: 1 - F(eta - k1), 2: F(eta - k1) - F(eta - k2), 3: F(eta - k2)}[y]
    else:
        W = stats.norm.cdf(eta - c2)
        p = 1 - W if y == 0 else W
    return math.log(p)


# ---- two-level random-intercept logit ----
G, M, B0, B1, SIGMA, PTS = 12, 5, -0.3, 0.8, 1.2, 20


def ri_data():
    n = np.arange(1, G * M + 1)
    x = np.cos(n * 1.3)
    y = ((n * 7) % 5 < 2).astype(float)
    y[(n % 11) == 0] = 1.0
    return (n - 1) // M + 1, x, y


def ri_loglik(u, x, y):
    eta = B0 + B1 * x + u
    return np.sum(y * eta - np.log1p(np.exp(eta)))


def ri_oracle():
    ids, x, y = ri_data()
    nodes, weights = np.polynomial.hermite.hermgauss(PTS)
    gh = quad = 0.0
    for g in range(1, G + 1):
        sel = ids == g
        terms = [math.log(w / math.sqrt(math.pi)) + ri_loglik(math.sqrt(2) * SIGMA * z, x[sel], y[sel])
                 for z, w in zip(nodes, weights)]
        gh += np.logaddexp.reduce(terms)
        f = lambda u: math.exp(ri_loglik(u, x[sel], y[sel])) * stats.norm.pdf(u, 0, SIGMA)
        val, _ = integrate.quad(f, -12 * SIGMA, 12 * SIGMA, epsabs=0, epsrel=1e-13, limit=200)
        quad += math.log(val)
    return nodes, weights, gh, quad


def num(v):
    return "%.17g" % v


def main():
    L = ["* gllamm internals against SciPy; written by gllamm_oracle_table.py."]
    # families and links, selected by fv() and lv() with oth()
    L += ["clear", "set obs %d" % len(FL_ROWS)]
    for name, col in (("fv", 0), ("lv", 1), ("y", 2), ("xb", 3), ("zu", 4), ("N", 5), ("s", 6)):
        L.append("gen double %s = ." % name)
        for i, r in enumerate(FL_ROWS):
            L.append("quietly replace %s = %s in %d" % (name, num(r[col]), i + 1))
    L += ["gen double ll = .", "gen double mu = .", "matrix oth = (1, 2, 3)",
          "_gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(N) st(s) fv(fv) lv(lv) oth(oth) "
          "family(binom poiss gauss gamma) link(logit log ident)"]
    for i, r in enumerate(FL_ROWS):
        mu, ll = fl_expected(*r)
        L.append("assert reldif(mu[%d], %s) < 1e-12 & reldif(ll[%d], %s) < 1e-12" % (i + 1, num(mu), i + 1, num(ll)))
    # ordinal responses
    L += ["clear", "set obs %d" % len(ORD_ROWS)]
    for name, col in (("lv", 0), ("y", 1), ("xb", 2), ("zu", 3), ("k1", 4), ("k2", 5), ("c2", 6)):
        L.append("gen double %s = ." % name)
        for i, r in enumerate(ORD_ROWS):
            L.append("quietly replace %s = %s in %d" % (name, num(r[col]), i + 1))
    L += ["gen double ll = .", "matrix olog = (1, 2)", "matrix nresp = (3, 2)", "matrix resp = (1, 0 \\ 2, 1 \\ 3, .)",
          "_gllamm_ord ll, y(y) xb(xb k1 k2 c2) zu(zu) lv(lv) nlog(2) link(ologit oprobit) "
          "olog(olog) nresp(nresp) resp(resp)"]
    for i, r in enumerate(ORD_ROWS):
        L.append("assert reldif(ll[%d], %s) < 1e-12" % (i + 1, num(ord_expected(*r))))
    # the random-intercept logit over Gauss-Hermite points
    nodes, weights, gh, quad = ri_oracle()
    L += ["clear", "set obs %d" % (G * M), "gen long obs = _n", "gen id = ceil(_n/%d)" % M,
          "gen double x = cos(_n*1.3)", "gen double y = mod(_n*7, 5) < 2 | mod(_n, 11) == 0",
          "gen double xb = %s + %s*x" % (num(B0), num(B1)), "gen one = 1",
          "foreach v in zu ll mu L P F F0 X {", "    gen double `v' = .", "}",
          "matrix Z = (" + ",".join(num(z) for z in nodes) + ")",
          "matrix M_zps%d = (" % PTS + ",".join(num(math.log(w / math.sqrt(math.pi))) for w in weights) + ")",
          "matrix M_nrfc = (0, 1 \\ 0, 1)", "matrix M_nip = (0 \\ %d)" % PTS,
          'global HG_lzpr "lzprobg"', 'global HG_adapt "0"',
          "forvalues k = 1/%d {" % PTS,
          "    matrix M_ip = (`k')",
          "    quietly replace zu = sqrt(2)*%s*Z[1,`k']" % num(SIGMA),
          "    _gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(one) family(binom) link(logit)",
          "    _gllamm_lnu, levno(2) lintlv(L) lintprv(ll) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) "
          "lnf(lnf) prvsort(obs) sortlst(id) first(`=`k' == 1') what(0)",
          "}",
          "gen double lu = ln(L) - F if id != id[_n+1]",
          "quietly summarize lu",
          "assert reldif(r(sum), %s) < 1e-10" % num(gh),
          "* the quadrature rule itself against adaptive integration",
          "assert reldif(r(sum), %s) < 1e-6" % num(quad)]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "gllamm_oracle.do"), "w") as f:
        f.write("\n".join(L) + "\n")
    print("GH", gh, "quad", quad)


if __name__ == "__main__":
    main()
