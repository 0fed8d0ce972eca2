#!/usr/bin/env python3
"""Independent figures for the script test regress_cmd_fits.do, which it writes.

The dataset is built from integer formulas of the observation number n = 1..14
(the do-file builds the same with generate), so every figure below is exact
rational arithmetic (fractions) until the final square roots (mpmath, 40
digits):

  x1 = mod(3n, 7)        x2 = mod(5n, 4) + n       x3 = x1 + x2 (collinear)
  y  = mod(n*n, 11) + 2*x1 - x2
  w  = 1 + mod(n, 3)     cl = 1 + mod(n, 4)        g = 1 + (n > 7)

Fits (b = (X'WX)^-1 X'Wy, e = y - Xb):
  ols       classical: s2 = e'We / (N - k), V = s2 (X'WX)^-1
  aweight   weights scaled to sum to the observation count; N = observations
  fweight   N = sum of weights
  robust    V = q D (sum w_i^2 e_i^2 x_i x_i') D, D = (X'WX)^-1, q = N/(N-k)
  cluster   scores summed within clusters, q = G/(G-1) * (N-1)/(N-k)
  pweight   as robust with w the sampling weights
  hc2/hc3   e_i^2 / (1 - h_i) and e_i^2 / (1 - h_i)^2, h_i = x_i' D x_i, q = 1
R2 = 1 - RSS/TSS (TSS about the weighted mean with a constant, about 0
without), adjusted R2 = 1 - (1 - R2)(N - 1)/(N - k) with a constant.

Run:  python3 tests/unit/support/regress_cmd_table.py > tests/scripts/estimation/regress_cmd_fits.do
"""
from fractions import Fraction as Fr

import mpmath

mpmath.mp.dps = 40

N_OBS = 14


def data():
    rows = []
    for n in range(1, N_OBS + 1):
        x1 = (3 * n) % 7
        x2 = (5 * n) % 4 + n
        y = (n * n) % 11 + 2 * x1 - x2
        rows.append(dict(n=n, x1=x1, x2=x2, x3=x1 + x2, y=y, w=1 + n % 3,
                         cl=1 + n % 4, g=1 + (n > 7)))
    return rows


def inverse(a):
    k = len(a)
    m = [[Fr(v) for v in row] + [Fr(int(i == j)) for j in range(k)] for i, row in enumerate(a)]
    for c in range(k):
        p = next(r for r in range(c, k) if m[r][c] != 0)
        m[c], m[p] = m[p], m[c]
        piv = m[c][c]
        m[c] = [v / piv for v in m[c]]
        for r in range(k):
            if r != c and m[r][c] != 0:
                f = m[r][c]
                m[r] = [a_ - f * b_ for a_, b_ in zip(m[r], m[c])]
    return [row[k:] for row in m]


def matmul(a, b):
    return [[sum(a[i][l] * b[l][j] for l in range(len(b))) for j in range(len(b[0]))]
            for i in range(len(a))]


def fit(rows, xs, cons=True, wtype=None, vce="ols"):
    """Returns names, b, se, N, r2, r2_a for one fit."""
    names = list(xs) + (["_cons"] if cons else [])
    X = [[Fr(r[v]) for v in xs] + ([Fr(1)] if cons else []) for r in rows]
    y = [Fr(r["y"]) for r in rows]
    n = len(rows)
    w = [Fr(r["w"]) if wtype else Fr(1) for r in rows]
    if wtype == "aweight":
        tot = sum(w)
        w = [wi * n / tot for wi in w]
    k = len(names)
    xtwx = [[sum(w[i] * X[i][a] * X[i][b] for i in range(n)) for b in range(k)] for a in range(k)]
    D = inverse(xtwx)
    xtwy = [sum(w[i] * X[i][a] * y[i] for i in range(n)) for a in range(k)]
    b = [sum(D[a][c] * xtwy[c] for c in range(k)) for a in range(k)]
    e = [y[i] - sum(X[i][a] * b[a] for a in range(k)) for i in range(n)]
    N = sum(w) if wtype == "fweight" else Fr(n)
    rss = sum(w[i] * e[i] ** 2 for i in range(n))
    if cons:
        ybar = sum(w[i] * y[i] for i in range(n)) / sum(w)
        tss = sum(w[i] * (y[i] - ybar) ** 2 for i in range(n))
    else:
        tss = sum(w[i] * y[i] ** 2 for i in range(n))
    r2 = 1 - rss / tss
    r2_a = 1 - (1 - r2) * ((N - 1) if cons else N) / (N - k)
    if vce == "ols":
        s2 = rss / (N - k)
        V = [[s2 * D[a][c] for c in range(k)] for a in range(k)]
    else:
        if vce in ("robust", "hc2", "hc3"):
            groups = [[i] for i in range(n)]
        else:
            keys = sorted({r["cl"] for r in rows})
            groups = [[i for i in range(n) if rows[i]["cl"] == g] for g in keys]
        h = [sum(X[i][a] * D[a][c] * X[i][c] * w[i] for a in range(k) for c in range(k))
             for i in range(n)]
        M = [[Fr(0)] * k for _ in range(k)]
        for grp in groups:
            u = [Fr(0)] * k
            for i in grp:
                s = w[i] * e[i]
                if vce == "hc2":
                    s2 = s * s / (1 - h[i])
                    for a in range(k):
                        for c in range(k):
                            M[a][c] += s2 * X[i][a] * X[i][c]
                    continue
                if vce == "hc3":
                    s2 = s * s / (1 - h[i]) ** 2
                    for a in range(k):
                        for c in range(k):
                            M[a][c] += s2 * X[i][a] * X[i][c]
                    continue
                for a in range(k):
                    u[a] += s * X[i][a]
            if vce in ("robust", "cluster"):
                for a in range(k):
                    for c in range(k):
                        M[a][c] += u[a] * u[c]
        V = matmul(matmul(D, M), D)
        if vce == "robust":
            q = N / (N - k)
        elif vce == "cluster":
            G = len(groups)
            q = Fr(G, G - 1) * (N - 1) / (N - k)
        else:
            q = Fr(1)
        V = [[q * v for v in row] for row in V]
    se = [mpmath.sqrt(mpmath.mpf(V[a][a].numerator) / V[a][a].denominator) for a in range(k)]
    return names, b, se, N, r2, r2_a


def lit(v):
    if isinstance(v, Fr) and v.denominator == 1:
        return str(v.numerator)
    if isinstance(v, Fr):
        v = mpmath.mpf(v.numerator) / v.denominator
    return mpmath.nstr(v, 17, strip_zeros=False, min_fixed=-5, max_fixed=6)


def checks(out, label, result, extra=()):
    names, b, se, N, r2, r2_a = result
    out.append(f"* {label}")
    out.append(f"if !(e(N) == {lit(N)}) error 9")
    out.append(f"if !(abs(e(r2) - ({lit(r2)})) < 1e-10) error 9")
    out.append(f"if !(abs(e(r2_a) - ({lit(r2_a)})) < 1e-10) error 9")
    for nm, bv, sv in zip(names, b, se):
        if nm in extra:
            continue
        bl, sl = lit(bv), lit(sv)
        out.append(f"if !(abs(_b[{nm}] - ({bl})) < 1e-9 * (1 + abs({bl}))) error 9")
        out.append(f"if !(abs(_se[{nm}] - ({sl})) < 1e-9 * (1 + abs({sl}))) error 9")


def main():
    rows = data()
    out = [
        "* Generated by tests/unit/support/regress_cmd_table.py: _regress against exact",
        "* least-squares figures. Do not edit by hand; rerun the script.",
        "clear",
        f"set obs {N_OBS}",
        "generate x1 = mod(3 * _n, 7)",
        "generate x2 = mod(5 * _n, 4) + _n",
        "generate x3 = x1 + x2",
        "generate y = mod(_n * _n, 11) + 2 * x1 - x2",
        "generate w = 1 + mod(_n, 3)",
        "generate cl = 1 + mod(_n, 4)",
        "generate g = 1 + (_n > 7)",
    ]
    xs = ["x1", "x2"]
    cases = [
        ("quietly _regress y x1 x2", "ordinary least squares", fit(rows, xs)),
        ("quietly _regress y x1 x2, noconstant", "no constant",
         fit(rows, xs, cons=False)),
        ("quietly _regress y x1 x2 [aweight=w]", "analytic weights",
         fit(rows, xs, wtype="aweight")),
        ("quietly _regress y x1 x2 [fweight=w]", "frequency weights",
         fit(rows, xs, wtype="fweight")),
        ("quietly _regress y x1 x2, robust", "robust variance",
         fit(rows, xs, vce="robust")),
        ("quietly _regress y x1 x2, cluster(cl)", "cluster variance",
         fit(rows, xs, vce="cluster")),
        ("quietly _regress y x1 x2 [pweight=w]", "sampling weights (robust by default)",
         fit(rows, xs, wtype="aweight", vce="robust")),
        ("quietly _regress y x1 x2, hc2", "HC2 variance", fit(rows, xs, vce="hc2")),
        ("quietly _regress y x1 x2, hc3", "HC3 variance", fit(rows, xs, vce="hc3")),
    ]
    for cmd, label, res in cases:
        out.append(cmd)
        checks(out, label, res)
        if "noconstant" in cmd:
            out.append('if !(e(df_m) == 2 & e(df_r) == 12) error 9')
        if "aweight" in cmd:
            out.append('if !("`e(wtype)\'" == "aweight" & "`e(wexp)\'" == "= w") error 9')
        if "pweight" in cmd:
            out.append('if !("`e(wtype)\'" == "pweight" & "`e(vcetype)\'" == "Robust") error 9')
        if "cluster" in cmd:
            out.append('if !(e(N_clust) == 4 & e(df_r) == 3 & "`e(clustvar)\'" == "cl") error 9')
        if "robust" in cmd or "hc" in cmd:
            out.append('if !("`e(cmd)\'" == "regress" & "`e(properties)\'" == "b V") error 9')
    # A collinear regressor is dropped: the fit equals the one without it.
    out.append("quietly _regress y x1 x2 x3")
    res = fit(rows, xs)
    checks(out, "collinear regressor x3 dropped", res)
    out.append("if !(_b[o.x3] == 0 & _se[o.x3] == 0 & e(df_m) == 2) error 9")
    # Under by the results left are those of the last group.
    out.append("quietly bysort g: _regress y x1 x2")
    res = fit([r for r in rows if r["g"] == 2], xs)
    checks(out, "by prefix: the last group's fit", res)
    print("\n".join(out))


if __name__ == "__main__":
    main()
