#!/usr/bin/env python3
"""Reference figures for the survey means, totals and ratios (svy_test.cpp).

Writes svy_table.inc: one small sample (already in design order: sorted by
stratum, then PSU) and a list of cases, each with its estimates, linearized
variance and, where asked, SRS variance, in exact rational arithmetic from
textbook forms:

  - estimates: mean = sum w x / sum w over the subpopulation, total = sum w x,
    ratio = sum w y / sum w x;
  - linearized values: mean (x - mean)/W, total x, ratio (y - R x)/X, zero
    outside the subpopulation;
  - variance = sum_h f_h n_h/(n_h-1) sum_j (U_hj - Ubar_h)(U_hj - Ubar_h)'
    with U_hj the weighted PSU totals of the linearized values (each
    observation a unit without PSUs; one stratum without strata) and f_h the
    finite-population factor (1 - rate, or 1 - n_h/N_h);
  - SRS variance = c sum_i w_i s_i s_i' with s_i the linearized value of a
    mean or ratio and x_i d_i - T/D for a total (D the population size, or
    the subpopulation's weight sum within subpopulations), c = N/(n-1)
    (times 1 - n/N with fpc), or W_b/(n_b-1) per subpopulation block;
  - the jackknife case follows the documented jackknife scaling (multipliers
    c_h = (n_h-1)/n_h^3 or w_first/n_h^2 over n_h U - H, then 1/W on each
    side), written here directly from that description.

Run: python3 tests/unit/kernel/estimation/svy_table.py > tests/unit/kernel/estimation/svy_table.inc
"""
from fractions import Fraction as F

HUGE = 1e99

# The sample: stratum, psu, weight, by (0..2), fpc rate, fpc total, x, y, z
ROWS = [
    # st psu  w      by  rate  tot  x       y      z
    (1, 1, "1.5", 1, "0.1", 20, "2", "3.5", "1"),
    (1, 1, "2", 2, "0.1", 20, "4", "1", "0"),
    (1, 2, "1", 1, "0.1", 20, "3", "2.5", "2"),
    (1, 2, "0.5", 0, "0.1", 20, "7", "4", "1"),
    (1, 3, "2.5", 2, "0.1", 20, "1", "0.5", "3"),
    (1, 3, "1", 1, "0.1", 20, "5", "6", "0"),
    (2, 4, "3", 2, "0.25", 12, "6", "2", "4"),
    (2, 4, "1", 1, "0.25", 12, "2.5", "1.5", "0"),
    (2, 5, "2", 1, "0.25", 12, "8", "5", "1"),
    (2, 5, "1.5", 2, "0.25", 12, "4", "3", "2"),
    (2, 6, "0.5", 1, "0.25", 12, "3", "2", "5"),
    (2, 6, "2", 0, "0.25", 12, "1.5", "2.5", "1"),
]
N = len(ROWS)
ST = [r[0] for r in ROWS]
PSU = [r[1] for r in ROWS]
W = [F(r[2]) for r in ROWS]
BY = [r[3] for r in ROWS]
RATE = [F(r[4]) for r in ROWS]
TOT = [F(r[5]) for r in ROWS]
JW = [x / 4 for x in W]  # jackknife multipliers in [0, 1]
VARS = {"x": [F(r[6]) for r in ROWS], "y": [F(r[7]) for r in ROWS],
        "z": [F(r[8]) for r in ROWS]}
# the C++ side sees columns x, y, z in this order
COLS = ["x", "y", "z"]


def units(strata, psu):
    """Strata as lists of units, each unit a list of row numbers."""
    out = []
    for i in range(N):
        s = ST[i] if strata else 0
        u = PSU[i] if psu else i
        if not out or out[-1][0] != s:
            out.append([s, []])
        if not out[-1][1] or out[-1][1][-1][0] != u:
            out[-1][1].append([u, []])
        out[-1][1][-1][1].append(i)
    return [[rows for _, rows in st[1]] for st in out]


def case(name, groups, nby=1, by=False, strata=False, psu=False, fpc=None,
         weights=True, vsrs=False, srssubpop=False, jknife=False,
         novariance=False, data=None):
    """groups: list of (kind, [columns]); kind m, t or r."""
    cols_x = data if data else VARS
    w = (JW if jknife else W) if weights else [F(1)] * N
    sw = [F(1)] * N if jknife else w          # summing weight
    # with nby(1) the by values 2 count as 0: in the sample, in no subpopulation
    sub = [(BY[i] if BY[i] <= nby else 0) if by else 1 for i in range(N)]
    # estimates: list of (kind, var, var2, b)
    ests = []
    order = []
    for kind, cols in groups:
        if kind == "r":
            for k in range(0, len(cols), 2):
                order.append(("r", cols[k], cols[k + 1]))
        else:
            for c in cols:
                order.append((kind, c, None))
    for kind, v, v2 in order:
        for b in range(1, nby + 1):
            ests.append((kind, v, v2, b))
    Wb = {b: sum((sw[i] for i in range(N) if sub[i] == b), F(0)) for b in range(1, nby + 1)}
    nb = {b: sum(1 for i in range(N) if sub[i] == b) for b in range(1, nby + 1)}
    npop = sum(sw, F(0)) if weights else F(N)
    errcode = 0
    est = []
    lin = []   # per estimate: function of row -> linearized value (or None when undefined)
    for kind, v, v2, b in ests:
        xs = cols_x[v]
        T = sum((sw[i] * xs[i] for i in range(N) if sub[i] == b), F(0))
        if kind == "m":
            if Wb[b] == 0:
                errcode = 3
                est.append(None)
                lin.append(None)
                continue
            m = T / Wb[b]
            est.append(m)
            lin.append((lambda i, xs=xs, m=m, b=b, Wt=Wb[b]:
                        (xs[i] - m) / Wt if sub[i] == b else F(0)))
        elif kind == "t":
            est.append(T)
            lin.append((lambda i, xs=xs, b=b: xs[i] if sub[i] == b else F(0)))
        else:
            ys = cols_x[v2]
            X = sum((sw[i] * ys[i] for i in range(N) if sub[i] == b), F(0))
            if X == 0:
                errcode = 4
                est.append(None)
                lin.append(None)
                continue
            R = T / X
            est.append(R)
            lin.append((lambda i, xs=xs, ys=ys, R=R, X=X, b=b:
                        (xs[i] - R * ys[i]) / X if sub[i] == b else F(0)))
    dim = len(ests)
    V = [[F(0)] * dim for _ in range(dim)]
    sts = units(strata, psu)
    n_strata = len(sts)
    n_psu = sum(len(s) for s in sts)
    if not novariance and not jknife:
        for s in sts:
            nh = len(s)
            if fpc == "rate":
                f = 1 - RATE[s[0][0]]
            elif fpc == "total":
                f = 1 - F(nh) / TOT[s[0][0]]
            else:
                f = F(1)
            U = [[sum((w[i] * lin[e](i) for i in u), F(0)) if lin[e] else F(0)
                  for e in range(dim)] for u in s]
            ub = [sum((U[j][e] for j in range(nh)), F(0)) / nh for e in range(dim)]
            for j in range(nh):
                for a in range(dim):
                    for c in range(dim):
                        V[a][c] += f * F(nh, nh - 1) * (U[j][a] - ub[a]) * (U[j][c] - ub[c])
    if jknife:
        # documented jackknife: z = x W - T (plain sums), then 1/W on each side
        for s in sts:
            nh = len(s)
            ch = JW[s[0][0]] / (nh * nh) if weights else F(nh - 1, nh ** 3)
            if fpc == "rate":
                ch *= 1 - RATE[s[0][0]]
            zs = []
            for e in range(dim):
                kind, v, _, b = ests[e]
                xs = cols_x[v]
                T = sum((xs[i] for i in range(N) if sub[i] == b), F(0))
                zs.append([xs[i] * Wb[b] - T for i in range(N)])
            U = [[sum((zs[e][i] for i in u), F(0)) for e in range(dim)] for u in s]
            H = [sum((U[j][e] for j in range(nh)), F(0)) for e in range(dim)]
            for j in range(nh):
                for a in range(dim):
                    for c in range(dim):
                        V[a][c] += ch * (nh * U[j][a] - H[a]) * (nh * U[j][c] - H[c])
        for a in range(dim):
            for c in range(dim):
                V[a][c] /= Wb[ests[a][3]] * Wb[ests[c][3]]
    for e in range(dim):
        if lin[e] is None:
            for c in range(dim):
                V[e][c] = V[c][e] = F(0)
    S = None
    if vsrs:
        S = [[F(0)] * dim for _ in range(dim)]

        def sval(e, i):
            kind, v, _, b = ests[e]
            if lin[e] is None:
                return F(0)
            if kind != "t":
                return lin[e](i)
            D = Wb[b] if srssubpop else npop
            if srssubpop and sub[i] != b:
                return F(0)
            d = 1 if sub[i] == b else 0
            return d * cols_x[v][i] - est[e] / D
        for i in range(N):
            s = [sval(e, i) for e in range(dim)]
            for a in range(dim):
                for c in range(dim):
                    S[a][c] += sw[i] * s[a] * s[c]
        for a in range(dim):
            for c in range(dim):
                if srssubpop:
                    b = ests[a][3]
                    if ests[c][3] != b or nb[b] <= 1:
                        S[a][c] = F(0)
                        continue
                    cs = Wb[b] / (nb[b] - 1)
                    if fpc:
                        cs *= 1 - F(nb[b]) / Wb[b]
                else:
                    cs = npop / (N - 1)
                    if fpc:
                        cs *= 1 - F(N) / npop
                S[a][c] *= cs
    return dict(name=name, groups=groups, nby=nby, by=by, strata=strata, psu=psu,
                fpc=fpc, weights=weights, vsrs=vsrs, srssubpop=srssubpop,
                jknife=jknife, novariance=novariance, dim=dim,
                est=[HUGE if e is None else float(e) for e in est],
                V=[float(V[a][c]) for a in range(dim) for c in range(dim)],
                S=[float(S[a][c]) for a in range(dim) for c in range(dim)] if S else [],
                errcode=errcode, n_strata=n_strata, n_psu=n_psu, n_pop=float(npop),
                data=data)


ZERO_X = dict(VARS)
ZERO_X["w0"] = [F(0)] * N  # a denominator whose total is 0

CASES = [
    case("mean_plain", [("m", ["x"])], weights=False),
    case("mean_weighted", [("m", ["x", "y"])]),
    case("mean_strata_psu_rate", [("m", ["x", "y"])], strata=True, psu=True, fpc="rate"),
    case("mean_strata_psu_total", [("m", ["x"])], strata=True, psu=True, fpc="total"),
    case("total_plain", [("t", ["x", "z"])]),
    case("total_psu", [("t", ["x"]), ("m", ["y"])], psu=True),
    case("total_strata_psu_fpc", [("t", ["x"])], strata=True, psu=True, fpc="total"),
    case("mean_psu", [("m", ["x", "z"])], psu=True),
    case("ratio_strata", [("r", ["y", "x"])], strata=True),
    case("mixed_by2", [("m", ["x"]), ("t", ["y"]), ("r", ["z", "x"])], nby=2, by=True,
         strata=True, psu=True, vsrs=True),
    case("mixed_by1_srs", [("m", ["x"]), ("t", ["y"])], nby=1, by=True, vsrs=True),
    case("srssubpop_by2", [("t", ["x"]), ("m", ["y"])], nby=2, by=True, strata=True,
         vsrs=True, srssubpop=True),
    case("srs_fpc", [("m", ["x"]), ("t", ["z"])], strata=True, psu=True, fpc="rate",
         vsrs=True),
    case("jknife_plain", [("m", ["x", "y"])], strata=True, psu=True, weights=False,
         jknife=True),
    case("jknife_weighted", [("m", ["x"])], strata=True, psu=True, jknife=True, fpc="rate"),
    case("novariance", [("m", ["x"]), ("t", ["y"])], strata=True, psu=True, novariance=True),
    case("empty_subpop", [("m", ["x"]), ("t", ["y"])], nby=3, by=True, strata=True),
    case("zero_denominator", [("r", ["x", "w0"]), ("m", ["y"])], data=ZERO_X),
]


def num(v):
    return repr(float(v)) if v != HUGE else "1e99"


def main():
    print("// Generated by svy_table.py: exact-fraction reference figures. Do not edit.")
    print("static const int SVY_N = %d;" % N)
    for key, vals in (("ST", ST), ("PSU", PSU), ("BY", BY)):
        print("static const int32_t SVY_%s[] = {%s};" % (key, ", ".join(map(str, vals))))
    for key, vals in (("W", W), ("JW", JW), ("RATE", RATE), ("TOT", TOT)):
        print("static const double SVY_%s[] = {%s};" % (key, ", ".join(num(v) for v in vals)))
    for key in ("x", "y", "z", "w0"):
        vals = ZERO_X[key]
        print("static const double SVY_COL_%s[] = {%s};" % (key, ", ".join(num(v) for v in vals)))
    print("static const svy_case SVY_CASES[] = {")
    for c in CASES:
        cols = []
        kinds = []
        for kind, names in c["groups"]:
            for nm in names:
                cols.append('"%s"' % nm)
            kinds.append('"%s%d"' % (kind, len(names)))
        print("  {\"%s\", {%s}, {%s}, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d," % (
            c["name"], ", ".join(cols), ", ".join(kinds), c["nby"], int(c["by"]),
            int(c["strata"]), int(c["psu"]),
            {None: 0, "rate": 1, "total": 2}[c["fpc"]], int(c["weights"]), int(c["vsrs"]),
            int(c["srssubpop"]), int(c["jknife"]), int(c["novariance"]), c["dim"],
            c["errcode"]))
        print("   %d, %d, %s," % (c["n_strata"], c["n_psu"], num(c["n_pop"])))
        print("   {%s}," % ", ".join(num(v) for v in c["est"]))
        print("   {%s}," % ", ".join(num(v) for v in c["V"]))
        print("   {%s}}," % ", ".join(num(v) for v in c["S"]))
    print("};")


main()
