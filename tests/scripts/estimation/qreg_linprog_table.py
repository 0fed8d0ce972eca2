#!/usr/bin/env python3
"""Independent figures for _qreg on a few thousand observations: each fit is
solved as a linear programme by scipy's HiGHS solver (minimise the weighted
asymmetric absolute deviations, residuals split into positive and negative
parts), and the do-file qreg_linprog.do is written with the data recipe and
the expected coefficients and sums of deviations. Run with Debian's
/usr/bin/python3:

  /usr/bin/python3 tests/scripts/estimation/qreg_linprog_table.py
"""
import math
import os

import numpy as np
from scipy.optimize import linprog
from scipy.sparse import csr_matrix, hstack, identity

N = 3000


def data():
    """The variables as the do-file generates them (the same libm calls)."""
    rows = []
    for n in range(1, N + 1):
        x1 = math.sin(n * 0.7) * 3
        x2 = math.cos(n * 1.3) + (n % 7) / 4
        x3 = (n % 11) - 5
        y = 1 + 0.5 * x1 - 0.25 * x2 + 0.1 * x3 + 2 * math.sin(n * n * 0.37)
        w = 1 + n % 3
        rows.append((y, x1, x2, x3, w))
    return rows


def fit(rows, regs, q, weighted):
    y = np.array([r[0] for r in rows])
    X = np.column_stack([np.array([r[i] for r in rows]) for i in regs] + [np.ones(len(rows))])
    w = np.array([r[4] for r in rows], dtype=float) if weighted else np.ones(len(rows))
    n, k = X.shape
    # Variables: b (free), u+ >= 0, u- >= 0 with X b + u+ - u- = y.
    c = np.concatenate([np.zeros(k), 2 * q * w, 2 * (1 - q) * w])
    A = hstack([csr_matrix(X), identity(n, format="csr"), -identity(n, format="csr")]).tocsr()
    bounds = [(None, None)] * k + [(0, None)] * (2 * n)
    res = linprog(c, A_eq=A, b_eq=y, bounds=bounds, method="highs",
                  options={"primal_feasibility_tolerance": 1e-10, "dual_feasibility_tolerance": 1e-10})
    assert res.status == 0, res.message
    b = res.x[:k]
    r = y - X @ b
    adev = float(np.sum(w * np.where(r >= 0, 2 * q * r, 2 * (q - 1) * r)))
    return list(b), adev


CASES = [
    # name, varlist, regressor columns, quantile, weighted
    ("median", "y x1 x2 x3", (1, 2, 3), 0.5, False),
    ("q25", "y x1 x2, quantile(.25)", (1, 2), 0.25, False),
    ("q90", "y x1 x3, quantile(.9)", (1, 3), 0.9, False),
    ("fweight q60", "y x1 x2 x3 [fweight=w], quantile(.6)", (1, 2, 3), 0.6, True),
]
NAMES = {1: "x1", 2: "x2", 3: "x3"}


def main():
    rows = data()
    out = [
        "* _qreg on 3,000 observations against the optimum of the same linear",
        "* programme found by an independent solver (qreg_linprog_table.py writes",
        "* this file). Coefficients agree to 1e-7, sums of deviations to 1e-7",
        "* relative.",
        "set obs %d" % N,
        "generate double x1 = sin(_n*0.7)*3",
        "generate double x2 = cos(_n*1.3) + mod(_n, 7)/4",
        "generate double x3 = mod(_n, 11) - 5",
        "generate double y = 1 + 0.5*x1 - 0.25*x2 + 0.1*x3 + 2*sin(_n*_n*0.37)",
        "generate double w = 1 + mod(_n, 3)",
    ]
    for name, line, regs, q, weighted in CASES:
        b, adev = fit(rows, regs, q, weighted)
        out.append("* %s" % name)
        out.append("quietly _qreg %s" % line)
        out.append("assert r(convcode) == 1")
        out.append("assert reldif(r(sum_adev), %.17g) < 1e-7" % adev)
        for i, v in zip(list(regs) + [None], b):
            term = "_b[%s]" % (NAMES[i] if i else "_cons")
            out.append("assert abs(%s - (%.17g)) < 1e-7" % (term, v))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "qreg_linprog.do"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
