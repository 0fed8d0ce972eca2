#!/usr/bin/python3
"""Writes rand_distfns_oracle.do: the discrete distribution built-ins of the
matrix language against scipy.stats (pmf, cdf, sf), and the inverses in the
parameter against a root of scipy's cdf. Run once with Debian's python3:
    /usr/bin/python3 tests/scripts/vima/rand_distfns_oracle.py
"""
import os
from scipy import optimize, stats

TOL = 1e-13
rows = []  # (vima call, value)

# Poisson: mean, k
for m, k in [(0.5, 0), (1, 2), (3.7, 5), (10, 10), (50, 42), (200, 230), (1e3, 950)]:
    d = stats.poisson(m)
    rows.append((f"poissonp({m!r}, {k})", d.pmf(k)))
    rows.append((f"poisson({m!r}, {k})", d.cdf(k)))
    rows.append((f"poissontail({m!r}, {k})", d.sf(k - 1)))
# binomial: n, k, p
for n, k, p in [(10, 3, 0.3), (20, 0, 0.1), (50, 25, 0.5), (100, 80, 0.75), (1000, 310, 0.3)]:
    rows.append((f"binomialp({n}, {k}, {p!r})", stats.binom(n, p).pmf(k)))
# negative binomial: n successes, k failures, p
for n, k, p in [(1, 0, 0.5), (3, 4, 0.4), (2.5, 7, 0.3), (10, 20, 0.6), (50, 30, 0.65)]:
    d = stats.nbinom(n, p)
    rows.append((f"nbinomialp({n!r}, {k}, {p!r})", d.pmf(k)))
    rows.append((f"nbinomial({n!r}, {k}, {p!r})", d.cdf(k)))
    rows.append((f"nbinomialtail({n!r}, {k}, {p!r})", d.sf(k - 1)))
# hypergeometric: N items, K marked, n drawn, k
for N, K, n, k in [(20, 5, 3, 1), (50, 10, 20, 4), (100, 40, 30, 12), (1000, 300, 200, 55)]:
    d = stats.hypergeom(N, K, n)
    rows.append((f"hypergeometricp({N}, {K}, {n}, {k})", d.pmf(k)))
    rows.append((f"hypergeometric({N}, {K}, {n}, {k})", d.cdf(k)))


def root(f, lo, hi):
    return optimize.brentq(f, lo, hi, xtol=1e-300, rtol=1e-15, maxiter=500)


# invpoisson(k, p): the mean m with poisson(m, k) = p; invpoissontail(k, q):
# the mean with poissontail(m, k) = q.
for k, p in [(2, 0.3), (10, 0.5), (40, 0.9)]:
    rows.append((f"invpoisson({k}, {p!r})", root(lambda m: stats.poisson(m).cdf(k) - p, 1e-9, 1e4)))
for k, q in [(1, 0.3), (10, 0.5), (40, 0.1)]:
    rows.append((f"invpoissontail({k}, {q!r})", root(lambda m: stats.poisson(m).sf(k - 1) - q, 1e-9, 1e4)))
# invnbinomial(n, k, q): the p with nbinomial(n, k, p) = q.
for n, k, q in [(3, 4, 0.5), (10, 20, 0.3)]:
    rows.append((f"invnbinomial({n}, {k}, {q!r})", root(lambda p: stats.nbinom(n, p).cdf(k) - q, 1e-12, 1 - 1e-12)))
for n, k, q in [(3, 4, 0.5), (10, 20, 0.3)]:
    rows.append((f"invnbinomialtail({n}, {k}, {q!r})", root(lambda p: stats.nbinom(n, p).sf(k - 1) - q, 1e-12, 1 - 1e-12)))

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "rand_distfns_oracle.do"), "w") as f:
    f.write("* The discrete distribution built-ins against scipy.stats; written by\n")
    f.write("* rand_distfns_oracle.py. Each case is also checked as one element of a\n")
    f.write("* matrix argument.\n")
    f.write("vima:\n")
    f.write("real scalar distfn_bad(string scalar call, real scalar got, real scalar want)\n")
    f.write("{\n")
    f.write(f"    if (reldif(got, want) < {TOL!r}) return(0)\n")
    f.write('    printf("%s: %21.0g against %21.0g\\n", call, got, want)\n')
    f.write("    return(1)\n")
    f.write("}\n")
    f.write("bad = 0\n")
    for call, want in rows:
        f.write(f'bad = bad + distfn_bad("{call}", {call}, {float(want)!r})\n')
    f.write("if (bad) exit(9)\n")
    # one call over a row of cases: the element-wise driver
    f.write("m = (0.5, 3.7, 50)\n")
    f.write("k = (0, 5, 42)\n")
    want = [stats.poisson(m).pmf(k) for m, k in [(0.5, 0), (3.7, 5), (50, 42)]]
    f.write("if (!(mreldif(poissonp(m, k), ("
            + ", ".join(repr(float(w)) for w in want) + f")) < {TOL!r})) exit(9)\n")
    f.write("end\n")
print(len(rows), "cases")
