#!/usr/bin/env python3
"""Independent figures for _mlogit: statsmodels' MNLogit fitted by Newton's
method on the same data, written into the do-file mlogit_fits.do with the
data recipe and the expected coefficients, standard errors and log
likelihoods. Run once from the repository root with Debian's python:

  /usr/bin/python3 tests/scripts/stats/mlogit_fits_table.py
"""
import numpy as np
import statsmodels.api as sm

N = 120
i = np.arange(1, N + 1)
x1 = (3 * i % 7) / 3
x2 = (5 * i % 11) / 4 - 1
x3 = np.sin(i * 0.7)
y = 1 + (i * i % 3) + (i % 5 == 0) + (i % 7 == 3)

out = [
    "* _mlogit against statsmodels' MNLogit (Newton) on the same data",
    "* (mlogit_fits_table.py writes this file). Coefficients, standard errors",
    "* and log likelihoods agree to 1e-7 relative. The fits run to a tight",
    "* coefficient tolerance: the maximizer's variance belongs to the last",
    "* point it evaluated, one step before the final coefficients.",
    f"set obs {N}",
    "generate double x1 = mod(3*_n, 7) / 3",
    "generate double x2 = mod(5*_n, 11)/4 - 1",
    "generate double x3 = sin(_n*0.7)",
    "generate y = 1 + mod(_n*_n, 3) + (mod(_n, 5) == 0) + (mod(_n, 7) == 3)",
    "generate g = 1 + mod(_n, 9)",
    "generate w = 1 + mod(_n, 4)",
]


def num(v):
    return repr(float(v))


def case(label, cmd, cols, colnames, base, cons=True, cov=None, pw=None):
    values = sorted(set(y))
    X = np.column_stack(cols)
    if cons:
        X = np.column_stack([X, np.ones(N)])
    # MNLogit takes the lowest code as its base: recode so the base is 0.
    order = [base] + [v for v in values if v != base]
    code = np.array([order.index(v) for v in y])
    kw = {}
    scale = 1.0
    if pw is not None:
        # Whole-number probability weights: the fit is that of the data with
        # each observation repeated w times, and the robust variance sums the
        # scores of each original observation, i.e. clusters of its copies.
        counts = {v: pw[y == v].sum() for v in values}
        assert base == max(values, key=lambda v: (counts[v], -v))
        X, code = np.repeat(X, pw, axis=0), np.repeat(code, pw)
        kw = {"cov_type": "cluster", "cov_kwds": {"groups": np.repeat(i, pw), "use_correction": False}}
        scale = N / (N - 1)
    elif isinstance(cov, str):
        # The robust variance carries the factor n / (n - 1).
        kw = {"cov_type": "HC0"}
        scale = N / (N - 1)
    elif cov is not None:
        groups = cov
        G = len(set(groups))
        kw = {"cov_type": "cluster", "cov_kwds": {"groups": groups, "use_correction": False}}
        scale = G / (G - 1)
    fit = sm.MNLogit(code, X).fit(method="newton", tol=1e-14, maxiter=200, disp=0, **kw)
    names = colnames + (["_cons"] if cons else [])
    out.append(f"* {label}")
    out.append(f"quietly {cmd}")
    out.append(f"assert e(k_out) == {len(values)} & e(baseout) == {base}")
    out.append(f"assert reldif(e(ll), {num(fit.llf)}) < 1e-7")
    if pw is not None:
        # The count of observations, not the sum of the weights.
        out.append(f"assert e(N) == {N} & \"`e(vcetype)'\" == \"Robust\" & \"`e(chi2type)'\" == \"Wald\"")
        out.append("assert \"`e(crittype)'\" == \"log pseudolikelihood\"")
    params, bse = np.asarray(fit.params), np.asarray(fit.bse) * np.sqrt(scale)
    for q, v in enumerate(order[1:]):
        for j, nm in enumerate(names):
            out.append(f"assert reldif([{v}]_b[{nm}], {num(params[j, q])}) < 1e-7")
            out.append(f"assert reldif([{v}]_se[{nm}], {num(bse[j, q])}) < 1e-7")


case("most frequent outcome as base", "_mlogit y x1 x2 x3, tolerance(1e-9)", [x1, x2, x3], ["x1", "x2", "x3"], 2)
case("baseoutcome()", "_mlogit y x1 x2, baseoutcome(3) tolerance(1e-9)", [x1, x2], ["x1", "x2"], 3)
case("robust", "_mlogit y x1 x2, robust tolerance(1e-9)", [x1, x2], ["x1", "x2"], 2, cov="robust")
case("clusters", "_mlogit y x1 x2, cluster(g) tolerance(1e-9)", [x1, x2], ["x1", "x2"], 2, cov=1 + i % 9)
case("pweights", "_mlogit y x1 x2 [pw=w], tolerance(1e-9)", [x1, x2], ["x1", "x2"], 2, pw=1 + i % 4)
case("noconstant", "_mlogit y x1 x3, noconstant tolerance(1e-9)", [x1, x3], ["x1", "x3"], 2, cons=False)
with open("tests/scripts/stats/mlogit_fits.do", "w") as f:
    f.write("\n".join(out) + "\n")
