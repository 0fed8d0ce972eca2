#!/usr/bin/env python3
"""Independent figures for _kalman1: a NumPy state-space filter written from
the textbook recursions (predict xi = F xi, P = F P F' + Q; observe
yhat = H'xi + x'beta, f = H'PH + R; update with the gain P H / f), run over
the same data and system matrices as kalman_oracle.do, for the plain filter,
p0, primeiter(2), stateonly and an if condition that leaves a gap. Writes
kalman_oracle.do. Run once with Debian's /usr/bin/python3:

  /usr/bin/python3 tests/scripts/stats/kalman_oracle_table.py
"""
import math
import os

import numpy as np

T = 20
F = np.array([[0.5, 0.3], [1.0, 0.0]])
Q = np.array([[1.0, 0.0], [0.0, 0.0]])
H = np.array([[1.0], [0.0]])
R = np.array([[0.2]])
XI0 = np.array([[0.25], [-0.5]])
P0 = np.array([[2.0, 0.5], [0.5, 1.0]])
BETA = [0.8, -0.4, 1.5]  # x L.x _cons

RECIPE = """clear
set obs %d
gen long t = _n + 10
char _dta[_TStvar] t
sort t
gen double x = cos(_n/2)
gen double y = 1.5 + sin(_n) + 0.3*_n - 0.2*mod(_n, 4)
gen double yhat = .
gen double f = .
gen double ll = .
matrix F = (0.5, 0.3 \\ 1, 0)
matrix Q = (1, 0 \\ 0, 0)
matrix H = (1 \\ 0)
matrix R = (0.2)
matrix b = (0.8, -0.4, 1.5)
matrix colnames b = x L.x _cons
matrix U = (0)""" % T


def data():
    n = np.arange(1, T + 1)
    x = np.cos(n / 2)
    y = 1.5 + np.sin(n) + 0.3 * n - 0.2 * (n % 4)
    return x, y


def run(p0=False, prime=0, stateonly=False, keep=None):
    x, y = data()
    xi, P = XI0.copy(), P0.copy()
    out = {}
    tau = None
    for i in range(T):
        if keep is not None and not keep(i + 1):
            continue
        t = i + 11
        if tau is None:
            tau = t - prime if p0 else t - 1 - prime
        while tau < t:
            xi = F @ xi
            P = F @ P @ F.T + Q
            tau += 1
        tau = t
        lx = x[i - 1] if i > 0 else None
        reg = None if lx is None else BETA[0] * x[i] + BETA[1] * lx + BETA[2]
        f = float((H.T @ P @ H + R)[0, 0])
        if reg is None:
            out[i + 1] = (None, f, 0.0)
            continue
        yhat = float((H.T @ xi)[0, 0]) + reg
        u = y[i] - yhat
        out[i + 1] = (yhat, f, -0.5 * (math.log(f) + math.log(2 * math.pi) + u * u / f))
        if not stateonly:
            K = P @ H / f
            xi = xi + u * K
            P = P - K @ H.T @ P
    return out, xi, P


CASES = [
    ("plain", "", {}),
    ("p0", ", p0", {"p0": True}),
    ("prime", ", primeiter(2)", {"prime": 2}),
    ("stateonly", ", stateonly", {"stateonly": True}),
    ("gap", " if mod(_n, 7) != 3", {"keep": lambda n: n % 7 != 3}),
]


def num(v):
    return "%.17g" % v


def main():
    lines = ["* _kalman1 against a NumPy filter; written by kalman_oracle_table.py.", RECIPE]
    for tag, opts, kw in CASES:
        out, xi, P = run(**kw)
        lines += ["* " + tag,
                  "matrix Xi = (0.25 \\ -0.5)",
                  "matrix P = (2, 0.5 \\ 0.5, 1)",
                  "quietly replace yhat = .",
                  "quietly replace f = .",
                  "quietly replace ll = .",
                  "_kalman1 yhat f ll : y F U Q b H Xi U R P" + opts]
        for obs in range(1, T + 1):
            if obs not in out:
                lines.append("assert yhat[%d] == . & f[%d] == . & ll[%d] == ." % (obs, obs, obs))
                continue
            yh, f, ll = out[obs]
            if yh is None:
                lines.append("assert yhat[%d] == ." % obs)
            else:
                lines.append("assert reldif(yhat[%d], %s) < 1e-12" % (obs, num(yh)))
            lines.append("assert reldif(f[%d], %s) < 1e-12" % (obs, num(f)))
            lines.append("assert reldif(ll[%d], %s) < 1e-12" % (obs, num(ll)))
        for r in range(2):
            lines.append("assert reldif(Xi[%d,1], %s) < 1e-12" % (r + 1, num(xi[r, 0])))
            for c in range(2):
                lines.append("assert reldif(P[%d,%d], %s) < 1e-12" % (r + 1, c + 1, num(P[r, c])))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "kalman_oracle.do"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
