#!/usr/bin/env python3
"""Figures for regress_fit_test.cpp and regress_stats_test.cpp: least-squares
fits of a small dataset computed here from first principles with exact
fractions (mpmath at 40 digits for square roots and logarithms).

Writes regress_table.inc next to this script:
  REG_DATA(name, {values})      one variable, 10 observations
  REG_CASE(name, args, hc, dof, mse1, rssmat, bmat, hascons, noconstant, absorb,
           colnames, VEC(b), VEC(V), VEC(Vmb), mse, N, df_m, df_r, F, r2, r2_a,
           rmse, mss, rss, tss, ll, ll_0)
args is the command's varlist, weight and options (robust, cluster()); hc is 0, 2 or 3;
V is the internal "VCE" expected (c x c, row by row): the unscaled inverse
after a plain fit, the robust variance after a robust one; Vmb is
e(V_modelbased) (empty unless robust). A missing figure is written as MISS,
a figure that must not be posted as ABSENT.
"""
import os
from fractions import Fraction as Fr
from mpmath import mp, mpf, sqrt, log, pi

mp.dps = 40
MISS = "MISS"
ABSENT = "ABSENT"

y = [Fr(x) for x in ["3.5", "5", "4.25", "8", "6.5", "9.75", "7", "11.5", "10", "12.25"]]
x1 = [Fr(x) for x in ["1", "2", "1.5", "3", "2.5", "4", "3.5", "5", "4.5", "6"]]
x2 = [Fr(x) for x in [2, 1, 3, 2, 4, 3, 5, 2, 6, 4]]
x1d = [v / 2 for v in x1]                  # collinear with x1, smaller variance
g = [Fr(v) for v in [1, 1, 2, 2, 3, 3, 1, 2, 3, 3]]
w = [Fr(v) for v in [1, 2, 1, 3, 2, 1, 2, 1, 3, 2]]
one = [Fr(1)] * 10
d10 = [Fr(1 if i == 9 else 0) for i in range(10)]  # leverage 1 at observation 10
n = len(y)
cl = [Fr(v) for v in [1, 2, 3, 4, 5, 1, 2, 3, 4, 5]]  # five clusters
cols = {"y": y, "x1": x1, "x2": x2, "x1d": x1d, "g": g, "w": w, "one": one, "d10": d10, "cl": cl}
for level in (1, 2, 3):
    cols["g%d" % level] = [Fr(int(v == level)) for v in g]  # indicator of level


def inverse(a):
    """Exact inverse of a nonsingular matrix (Gauss-Jordan)."""
    m = len(a)
    aug = [list(row) + [Fr(int(i == j)) for j in range(m)] for i, row in enumerate(a)]
    for c in range(m):
        p = next(r for r in range(c, m) if aug[r][c] != 0)
        aug[c], aug[p] = aug[p], aug[c]
        piv = aug[c][c]
        aug[c] = [v / piv for v in aug[c]]
        for r in range(m):
            if r != c and aug[r][c] != 0:
                f = aug[r][c]
                aug[r] = [a1 - f * b1 for a1, b1 in zip(aug[r], aug[c])]
    return [row[m:] for row in aug]


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(len(b))) for j in range(len(b[0]))]
            for i in range(len(a))]


def num(x):
    if x is None:
        return MISS
    if x == ABSENT:
        return ABSENT
    return repr(float(x))


def vec(vals):
    return "VEC(" + ", ".join(num(v) for v in vals) + ")"


def fit(regs, keep, wtype=None, constant=True, hc=0, robust=False, absorb=None,
        dof=None, mse1=False, cluster=None):
    """regs: the design columns in coefficient order (lists), keep: which of
    them are identified (a dropped one gets coefficient 0 and a zero row);
    the constant is appended when constant is set."""
    raw = [Fr(1)] * n if wtype is None else list(w)
    if wtype in ("aweight", "pweight"):
        s = sum(raw)
        wt = [v * n / s for v in raw]
    else:
        wt = raw
    N = sum(wt)
    yy = list(y)
    X = [list(c) for c, k in zip(regs, keep) if k]
    if absorb is not None:
        # Within-group deviations of y and the regressors.
        groups = sorted(set(absorb))
        def demean(v):
            out = list(v)
            for gv in groups:
                idx = [i for i in range(n) if absorb[i] == gv]
                sw = sum(wt[i] for i in idx)
                m = sum(wt[i] * v[i] for i in idx) / sw
                for i in idx:
                    out[i] = v[i] - m
            return out
        Xw = [demean(c) for c in X]
        yw = demean(yy)
        A = [[sum(wt[i] * a[i] * b[i] for i in range(n)) for b in Xw] for a in Xw]
        D = inverse(A)
        bx = [sum(D[r][c] * sum(wt[i] * Xw[c][i] * yw[i] for i in range(n)) for c in range(len(Xw)))
              for r in range(len(Xw))]
        means = [sum(wt[i] * c[i] for i in range(n)) / N for c in X]
        ybar = sum(wt[i] * yy[i] for i in range(n)) / N
        bc = ybar - sum(m * b for m, b in zip(means, bx))
        bfull = bx + [bc]
        p = len(Xw)
        Dfull = [[Fr(0)] * (p + 1) for _ in range(p + 1)]
        for r in range(p):
            for c in range(p):
                Dfull[r][c] = D[r][c]
        for r in range(p):
            Dfull[r][p] = Dfull[p][r] = -sum(means[v] * D[r][v] for v in range(p))
        Dfull[p][p] = Fr(1) / N - sum(means[r] * Dfull[r][p] for r in range(p))
        D = Dfull
        e = [yw[i] - sum(bx[j] * Xw[j][i] for j in range(p)) for i in range(n)]
        rss = sum(wt[i] * e[i] ** 2 for i in range(n))
        yyw = sum(wt[i] * yw[i] ** 2 for i in range(n))
        tss = sum(wt[i] * (yy[i] - ybar) ** 2 for i in range(n))
        ngroups = len(groups)
        full = X + [[Fr(1)] * n]
        b = bfull
    else:
        full = X + ([[Fr(1)] * n] if constant else [])
        A = [[sum(wt[i] * a[i] * bb[i] for i in range(n)) for bb in full] for a in full]
        D = inverse(A)
        xty = [sum(wt[i] * a[i] * yy[i] for i in range(n)) for a in full]
        b = [sum(D[r][c] * xty[c] for c in range(len(full))) for r in range(len(full))]
        e = [yy[i] - sum(b[j] * full[j][i] for j in range(len(full))) for i in range(n)]
        rss = sum(wt[i] * e[i] ** 2 for i in range(n))
        if constant:
            ybar = sum(wt[i] * yy[i] for i in range(n)) / N
            tss = sum(wt[i] * (yy[i] - ybar) ** 2 for i in range(n))
        else:
            tss = sum(wt[i] * yy[i] ** 2 for i in range(n))
        ngroups = 0
    rank = len(full)
    Nint = int(N)
    if dof is not None:
        df_r, df_r_d = dof, Fr(dof)
    elif mse1:
        df_r, df_r_d = Nint, N
    else:
        df_r, df_r_d = Nint - rank, N - rank
    if ngroups:
        df_r -= ngroups - 1
        df_r_d -= ngroups - 1
    df_t = Nint - 1 if constant else Nint
    df_m = rank - 1 if constant else rank
    mss = tss - rss
    mse = Fr(1) if mse1 else (rss / df_r_d if df_r > 0 else Fr(0))
    r2 = 1 - rss / tss if tss > 0 else None
    if r2 is not None and r2 < 0:
        r2 = None
    if df_m == 0:
        F = Fr(0)
    elif mse <= 0:
        F = None
    elif ngroups > 1:
        F = ((yyw - rss) / df_m) / mse
    else:
        F = (mss / df_m) / mse
    r2_a = None if r2 is None or df_r_d <= 0 else 1 - (1 - r2) * df_t / df_r_d
    Vmb = []
    V = D
    if robust:
        # Scores: the residual (times the weight), or divided by the leverage
        # function for HC2/HC3 (leverage from the unscaled inverse, unweighted).
        scores = []
        for i in range(n):
            x = [c[i] for c in full]
            h = sum(x[a] * D[a][bb] * x[bb] for a in range(rank) for bb in range(rank))
            s = e[i] * (wt[i] if wtype else 1)
            if hc == 3:
                s = s / (1 - h)
            elif hc == 2:
                s = mpf(s.numerator) / s.denominator / sqrt(mpf((1 - h).numerator) / (1 - h).denominator)
            scores.append(s)
        def meat_term(i, a, bb):
            x = [c[i] for c in full]
            s = scores[i]
            if wtype == "fweight":
                return s * s / wt[i] * x[a] * x[bb]
            return s * s * x[a] * x[bb]
        M = [[sum(meat_term(i, a, bb) for i in range(n)) for bb in range(rank)] for a in range(rank)]
        mult = 1 if hc else Fr(round(N)) / (round(N) - rank)
        if cluster is not None:
            # Sums of score times covariates within each cluster.
            G = sorted(set(cluster))
            u = {gv: [sum(scores[i] * full[a][i] for i in range(n) if cluster[i] == gv)
                      for a in range(rank)] for gv in G}
            M = [[sum(u[gv][a] * u[gv][bb] for gv in G) for bb in range(rank)] for a in range(rank)]
            nc = len(G)
            mult = Fr(nc, nc - 1) * Fr(round(N) - 1) / (round(N) - rank)
        Dm = [[mpf(v.numerator) / v.denominator for v in row] for row in D]
        Mm = [[mpf(v) if not isinstance(v, Fr) else mpf(v.numerator) / v.denominator for v in row] for row in M]
        V = matmul(matmul(Dm, Mm), Dm)
        V = [[v * (mpf(mult.numerator) / mult.denominator if isinstance(mult, Fr) else mult) for v in row] for row in V]
        df_r = int(round(N) - rank) if cluster is None else len(set(cluster)) - 1
        # Wald statistic of the coefficients but the constant.
        q = rank - 1 if constant else rank
        Vq = [[V[a][bb] for bb in range(q)] for a in range(q)]
        bq = [mpf(v.numerator) / v.denominator for v in b[:q]]
        qrank = q
        if cluster is not None:
            # The exact rank of the tested block given the constant (the
            # constant is pivoted first): with few clusters it is below q,
            # and the Wald statistic is then not defined.
            Vx = matmul(matmul(D, M), D)
            qrank = exact_rank(Vx) - (rank - q)
        if qrank < q:
            F = None
            df_m = qrank
        else:
            chi2 = wald(Vq, bq)
            F = chi2 / q
            df_m = q
        scale = (sum(raw) / n) if wtype in ("aweight", "pweight") else Fr(1)
        Vmb = [v / scale for row in D for v in row]
    return dict(b=b, V=V, Vmb=Vmb, mse=mse, N=N, df_m=df_m, df_r=df_r, F=F, r2=r2, r2_a=r2_a,
                rss=rss, mss=mss, tss=tss, constant=constant, ngroups=ngroups,
                yyw=yyw if absorb is not None else None)


def exact_rank(a):
    """Rank of a matrix of fractions (Gaussian elimination)."""
    a = [list(r) for r in a]
    rank, cols_n = 0, len(a[0]) if a else 0
    for c in range(cols_n):
        p = next((r for r in range(rank, len(a)) if a[r][c] != 0), None)
        if p is None:
            continue
        a[rank], a[p] = a[p], a[rank]
        for r in range(len(a)):
            if r != rank and a[r][c] != 0:
                f = a[r][c] / a[rank][c]
                a[r] = [x - f * y for x, y in zip(a[r], a[rank])]
        rank += 1
    return rank


def wald(V, b):
    """b' V^-1 b in mpmath."""
    from mpmath import matrix, lu_solve
    if not b:
        return mpf(0)
    Vm = matrix(V)
    bm = matrix(b)
    z = lu_solve(Vm, bm)
    return sum(b[i] * z[i] for i in range(len(b)))


def widen_b(b, keep, constant):
    out, it = [], iter(b)
    for k in keep:
        out.append(next(it) if k else Fr(0))
    if constant:
        out.append(next(it))
    return out


def widen_V(V, keep, constant):
    idx = [i for i, k in enumerate(keep) if k] + ([len(keep)] if constant else [])
    m = len(keep) + (1 if constant else 0)
    out = [[0] * m for _ in range(m)]
    for a, ia in enumerate(idx):
        for bb, ib in enumerate(idx):
            out[ia][ib] = V[a][bb]
    return [v for row in out for v in row]


def ll_of(N, s):
    n1 = int(N)
    if s is None or s <= 0:
        return ABSENT
    return -(mpf(n1) / 2) * (log(2 * pi) + log(mpf(s.numerator) / s.denominator / n1) + 1)


CASES = []


def case(name, args, regs, keep, colnames, wtype=None, constant=True, hascons=False, hc=0,
         robust=False, absorb=None, dof=None, mse1=False, rssmat=0, bmat=0, cluster=None):
    r = fit([cols[c] for c in regs], keep, wtype, constant, hc, robust, absorb and cols[absorb],
            dof, mse1, cluster and cols[cluster])
    b = widen_b(r["b"], keep, constant)
    V = widen_V(r["V"], keep, constant)
    Vmb = widen_V([r["Vmb"][i * (len(r["b"])):(i + 1) * len(r["b"])] for i in range(len(r["b"]))],
                  keep, constant) if r["Vmb"] else []
    N = r["N"]
    rss, mss = r["rss"], r["mss"]
    ll = ll_of(N, rss)
    ll0 = ll_of(N, r["yyw"] if absorb else rss + mss) if constant else ABSENT
    mse = r["mse"]
    rmse = sqrt(mpf(mse.numerator) / mse.denominator)
    tss = r["tss"] if absorb else ABSENT
    CASES.append(
        'REG_CASE("%s", "%s", %d, %d, %d, %d, %d, %d, %d, "%s", "%s", %s, %s, %s, %s, %s, %d, %d, %s, %s, %s, %s, %s, %s, %s, %s, %s)'
        % (name, args, hc, -1 if dof is None else dof, int(mse1), rssmat, bmat, int(hascons),
           int(not constant), absorb or "", colnames, vec(b), vec(V), vec(Vmb), num(mse), num(N),
           r["df_m"], r["df_r"], num(r["F"]), num(r["r2"]), num(r["r2_a"]), num(rmse), num(mss),
           num(rss), num(tss), num(ll), num(ll0)))


case("ols", "y x1 x2", ["x1", "x2"], [1, 1], "x1 x2 _cons")
case("ols_bmat", "y x1 x2", ["x1", "x2"], [1, 1], "x1 x2 _cons", bmat=1)
case("ols_rssmat", "y x1 x2", ["x1", "x2"], [1, 1], "x1 x2 _cons", rssmat=1)
case("collinear", "y x1 x2 x1d", ["x1", "x2", "x1d"], [1, 1, 0], "x1 x2 o.x1d _cons")
case("noconstant", "y x1 x2", ["x1", "x2"], [1, 1], "x1 x2", constant=False)
case("constant_only", "y", [], [], "_cons")
case("factor", "y x1 i.g", ["x1", "g1", "g2", "g3"], [1, 0, 1, 1], "x1 1b.g 2.g 3.g _cons")
case("aweight", "y x1 x2 [aw=w]", ["x1", "x2"], [1, 1], "x1 x2 _cons", wtype="aweight")
case("fweight", "y x1 x2 [fw=w]", ["x1", "x2"], [1, 1], "x1 x2 _cons", wtype="fweight")
case("iweight", "y x1 x2 [iw=w]", ["x1", "x2"], [1, 1], "x1 x2 _cons", wtype="iweight")
case("dof5", "y x1 x2", ["x1", "x2"], [1, 1], "x1 x2 _cons", dof=5)
case("mse1", "y x1 x2", ["x1", "x2"], [1, 1], "x1 x2 _cons", mse1=True)
case("absorb", "y x1", ["x1"], [1], "x1 _cons", absorb="g")
case("robust", "y x1 x2, robust", ["x1", "x2"], [1, 1], "x1 x2 _cons", robust=True)
case("hc2", "y x1 x2", ["x1", "x2"], [1, 1], "x1 x2 _cons", robust=True, hc=2)
case("hc3", "y x1 x2", ["x1", "x2"], [1, 1], "x1 x2 _cons", robust=True, hc=3)
case("cluster", "y x1 x2, cluster(cl)", ["x1", "x2"], [1, 1], "x1 x2 _cons", robust=True,
     cluster="cl")
case("cluster_few", "y x1 x2, cluster(g)", ["x1", "x2"], [1, 1], "x1 x2 _cons", robust=True,
     cluster="g")
case("robust_aweight", "y x1 x2 [aw=w], robust", ["x1", "x2"], [1, 1], "x1 x2 _cons",
     wtype="aweight", robust=True)
case("robust_pweight", "y x1 x2 [pw=w]", ["x1", "x2"], [1, 1], "x1 x2 _cons",
     wtype="pweight", robust=True)
case("robust_fweight", "y x1 x2 [fw=w], robust", ["x1", "x2"], [1, 1], "x1 x2 _cons",
     wtype="fweight", robust=True)
case("hc3_fweight", "y x1 x2 [fw=w]", ["x1", "x2"], [1, 1], "x1 x2 _cons", wtype="fweight",
     robust=True, hc=3)
case("hc2_aweight", "y x1 x2 [aw=w]", ["x1", "x2"], [1, 1], "x1 x2 _cons", wtype="aweight",
     robust=True, hc=2)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "regress_table.inc"), "w") as f:
    f.write("// Generated by regress_table.py; do not edit.\n")
    for name in ["y", "x1", "x2", "x1d", "g", "w", "d10", "cl"]:
        f.write('REG_DATA("%s", %s)\n' % (name, "{" + ", ".join(repr(float(v)) for v in cols[name]) + "}"))
    for c in CASES:
        f.write(c + "\n")
