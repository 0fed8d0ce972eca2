#!/usr/bin/env python3
"""Figures for logit_test.cpp: logit and probit fits of a small dataset by
Newton's method in mpmath (50 digits), from first principles.

Writes logit_table.inc next to this script:
  LOGIT_DATA(name, {values})      one variable, 16 observations
  LOGIT_CASE(name, logit, command line, N, ll, ll_0, chi2, r2_p,
             VEC(b), VEC(se))
The variable t orders the observations for the lag operator L.
The variance is the inverse observed information, or the sandwich
c D M D with c = N/(N-1) (N the sum of frequency weights, or the
observations) or G/(G-1) over G clusters; chi2 is the likelihood-ratio
statistic without robust, else the Wald statistic of the slopes.
"""
import os
from mpmath import mp, mpf, matrix, exp, log, ncdf, npdf, sqrt

mp.dps = 50

y = [0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1]
x1 = [1.5, 2.0, -0.5, 3.0, 0.25, 1.0, 2.5, -1.0, 0.75, 1.25, 4.0, 0.5, -0.25, 2.25, 1.75, 0.0]
x2 = [2, 0, 1, 3, 1, 2, 0, 2, 1, 4, 2, 3, 1, 0, 2, 3]
x3 = [a + b for a, b in zip(x1, x2)]                       # collinear with x1 and x2
d = [0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0]        # nonzero only among successes
fw = [1, 2, 3, 1, 2, 1, 3, 2, 1, 2, 1, 3, 2, 1, 1, 2]
pw = [0.5, 1.5, 2.0, 1.0, 0.75, 3.0, 1.25, 2.5, 1.0, 0.5, 2.0, 1.5, 1.0, 2.0, 0.5, 1.0]
cl = [3, 1, 2, 3, 1, 4, 2, 4, 3, 1, 2, 4, 1, 2, 3, 4]
ones = [1] * 16
t = list(range(1, 17))                                      # time variable
lx1 = [None] + x1[:-1]                                      # x1 lagged one period
cols = {"y": y, "x1": x1, "x2": x2, "x3": x3, "d": d, "fw": fw, "pw": pw, "cl": cl, "t": t}
lagged = {"L.x1": lx1}


def model(is_logit, xb, yi):
    """Log probability, score dlnP/dxb and -d2lnP/dxb2 of one observation."""
    if is_logit:
        p = exp(xb) / (1 + exp(xb))
        P = p if yi else 1 - p
        lam = (1 - p) if yi else -p
        A = p * (1 - p)
    else:
        P = ncdf(xb) if yi else ncdf(-xb)
        phi = npdf(xb)
        lam = phi / P if yi else -phi / P
        A = lam * (lam + xb)
    return log(P), lam, A


def inv(m):
    return m ** -1


def fit(is_logit, regs, w, sample, robust=False, cluster=None, fweights=False):
    def val(r, i):
        v = lagged[r][i] if r in lagged else cols[r][i]
        return mpf(v) if v is not None else None
    X = [[val(r, i) for r in regs] + [mpf(1)] for i in range(16)]
    k = len(regs) + 1
    b = matrix(k, 1)
    for _ in range(100):
        g = matrix(k, 1)
        H = matrix(k, k)
        for i in sample:
            xb = sum(b[a] * X[i][a] for a in range(k))
            _, lam, A = model(is_logit, xb, y[i])
            for a in range(k):
                g[a] += w[i] * lam * X[i][a]
                for c in range(k):
                    H[a, c] += w[i] * A * X[i][a] * X[i][c]
        step = inv(H) * g
        b += step
        if max(abs(s) for s in step) < mpf(10) ** -40:
            break
    ll = mpf(0)
    H = matrix(k, k)
    lams = {}
    for i in sample:
        xb = sum(b[a] * X[i][a] for a in range(k))
        lp, lam, A = model(is_logit, xb, y[i])
        ll += w[i] * lp
        lams[i] = lam
        for a in range(k):
            for c in range(k):
                H[a, c] += w[i] * A * X[i][a] * X[i][c]
    V = inv(H)
    W = sum(mpf(w[i]) for i in sample)
    npos = sum(mpf(w[i]) for i in sample if y[i])
    p = npos / W
    ll0 = npos * log(p) + (W - npos) * log(1 - p)
    N = W if fweights else mpf(len(sample))
    if robust:
        M = matrix(k, k)
        if cluster:
            groups = {}
            for i in sample:
                u = groups.setdefault(cluster[i], [mpf(0)] * k)
                for a in range(k):
                    u[a] += w[i] * lams[i] * X[i][a]
            for u in groups.values():
                for a in range(k):
                    for c in range(k):
                        M[a, c] += u[a] * u[c]
            G = mpf(len(groups))
            mult = G / (G - 1)
        else:
            for i in sample:
                f = w[i] if fweights else w[i] ** 2
                for a in range(k):
                    for c in range(k):
                        M[a, c] += f * lams[i] ** 2 * X[i][a] * X[i][c]
            mult = N / (N - 1)
        V = mult * V * M * V
    if robust and k > 1:
        bs = matrix([b[a] for a in range(k - 1)])
        Vs = matrix(k - 1, k - 1)
        for a in range(k - 1):
            for c in range(k - 1):
                Vs[a, c] = V[a, c]
        chi2 = (bs.T * inv(Vs) * bs)[0]
    else:
        chi2 = 2 * (ll - ll0)
    r2p = 1 - ll / ll0
    se = [sqrt(V[a, a]) for a in range(k)]
    return N, ll, ll0, chi2, r2p, [b[a] for a in range(k)], se


def num(x):
    return mp.nstr(x, 17, min_fixed=-30, max_fixed=30)


def vec(v):
    return "VEC(" + ", ".join(num(x) for x in v) + ")"


ALL = list(range(16))
NO_D = [i for i in ALL if d[i] == 0]
LAGGED = ALL[1:]  # the first period has no lag
CASES = [
    # name, logit, line, regressors, weights, sample, robust, cluster, fweights
    ("logit_plain", 1, "y x1 x2", ["x1", "x2"], ones, ALL, False, None, False),
    ("probit_plain", 0, "y x1 x2", ["x1", "x2"], ones, ALL, False, None, False),
    ("logit_fweight", 1, "y x1 x2 [fw=fw]", ["x1", "x2"], fw, ALL, False, None, True),
    ("probit_fweight", 0, "y x1 x2 [fw=fw]", ["x1", "x2"], fw, ALL, False, None, True),
    ("logit_robust", 1, "y x1 x2, robust", ["x1", "x2"], ones, ALL, True, None, False),
    ("probit_robust", 0, "y x1 x2, robust", ["x1", "x2"], ones, ALL, True, None, False),
    ("logit_fweight_robust", 1, "y x1 x2 [fw=fw], robust", ["x1", "x2"], fw, ALL, True, None,
     True),
    ("logit_pweight", 1, "y x1 x2 [pw=pw]", ["x1", "x2"], pw, ALL, True, None, False),
    ("probit_pweight", 0, "y x1 x2 [pw=pw]", ["x1", "x2"], pw, ALL, True, None, False),
    ("logit_cluster", 1, "y x1 x2, cluster(cl)", ["x1", "x2"], ones, ALL, True, cl, False),
    ("probit_cluster", 0, "y x1 x2, cluster(cl)", ["x1", "x2"], ones, ALL, True, cl, False),
    ("logit_collinear", 1, "y x1 x2 x3", ["x1", "x2"], ones, ALL, False, None, False),
    ("probit_collinear", 0, "y x1 x2 x3", ["x1", "x2"], ones, ALL, False, None, False),
    ("logit_perfect", 1, "y x1 d x2", ["x1", "x2"], ones, NO_D, False, None, False),
    ("probit_perfect", 0, "y x1 d x2", ["x1", "x2"], ones, NO_D, False, None, False),
    ("logit_cons_only", 1, "y", [], ones, ALL, False, None, False),
    ("logit_lag", 1, "y L.x1 x2", ["L.x1", "x2"], ones, LAGGED, False, None, False),
    ("probit_lag_robust", 0, "y L.x1 x2, robust", ["L.x1", "x2"], ones, LAGGED, True, None,
     False),
]

lines = ["// Generated by logit_table.py; do not edit."]
for name, vals in cols.items():  # lagged columns are made by the command
    lines.append("LOGIT_DATA(\"%s\", VEC(%s))" % (name, ", ".join(repr(float(v)) for v in vals)))
for name, lg, line, regs, w, sample, rob, clu, fwt in CASES:
    N, ll, ll0, chi2, r2p, b, se = fit(lg, regs, w, sample, rob, clu, fwt)
    lines.append("LOGIT_CASE(\"%s\", %d, \"%s\", %s, %s, %s, %s, %s, %s, %s)" % (
        name, lg, line, num(N), num(ll), num(ll0), num(chi2), num(r2p), vec(b), vec(se)))

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "logit_table.inc")
with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
