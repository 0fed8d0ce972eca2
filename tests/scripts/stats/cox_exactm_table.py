#!/usr/bin/env python3
"""Independent figures for cox's exact marginal likelihood: for each group of
tied failures the integral over t of prod_i (1 - exp(-r_i t / R0)) e^-t
(R0 the risk sum without the group) by SciPy's adaptive quadrature, summed
into the log likelihood at fixed coefficients, written into the do-file
cox_exactm.do. The command uses the 15-point Gauss-Laguerre rule, so the
values agree to 1e-6 relative. Run once with Debian's python:

  /usr/bin/python3 tests/scripts/stats/cox_exactm_table.py
"""
import math

import numpy as np
from scipy.integrate import quad

N = 30
i = np.arange(1, N + 1)
t = 1 + (7 * i) % 9
d = (i % 4) != 0
x1 = (3 * i % 7) / 3
x2 = (5 * i % 11) / 4 - 1
w = 1 + i % 3


def loglik(b, weights):
    eta = b[0] * x1 + b[1] * x2
    r = np.exp(eta)
    ww = weights if weights is not None else np.ones(N)
    ll = 0.0
    for tt in sorted(set(t[d])):
        fail = (t == tt) & d
        at_risk = t >= tt
        R0 = np.sum((ww * r)[at_risk & ~fail])
        if R0 <= 0:
            continue
        rf, wf = r[fail], ww[fail]
        if fail.sum() == 1 and wf[0] == 1:
            ll += eta[fail][0] - math.log(R0 + rf[0])
            continue
        f = lambda s: np.prod((1 - np.exp(-rf * s / R0)) ** wf) * math.exp(-s)
        val, _ = quad(f, 0, np.inf, epsabs=0, epsrel=1e-13, limit=500)
        ll += math.log(val)
    return ll


out = [
    "* cox, exactm: the log likelihood at fixed coefficients against SciPy's",
    "* adaptive quadrature of the same integrals (cox_exactm_table.py writes",
    "* this file); the 15-point Gauss-Laguerre rule agrees to 1e-6 relative.",
    f"set obs {N}",
    "generate t = 1 + mod(7*_n, 9)",
    "generate d = mod(_n, 4) != 0",
    "generate double x1 = mod(3*_n, 7) / 3",
    "generate double x2 = mod(5*_n, 11)/4 - 1",
    "generate w = 1 + mod(_n, 3)",
]
for b in [(0.0, 0.0), (0.3, -0.2), (-0.8, 0.5)]:
    out.append(f"matrix b = ({b[0]}, {b[1]})")
    out.append("quietly cox t x1 x2, dead(d) exactm matfrom(b) lnf(s)")
    out.append(f"assert reldif(scalar(s), {-loglik(np.array(b), None)!r}) < 1e-6")
    out.append("quietly cox t x1 x2 [fweight=w], dead(d) exactm matfrom(b) lnf(s)")
    out.append(f"assert reldif(scalar(s), {-loglik(np.array(b), w.astype(float))!r}) < 1e-6")
with open("tests/scripts/stats/cox_exactm.do", "w") as fh:
    fh.write("\n".join(out) + "\n")
