#!/usr/bin/env python3
"""Figures for robust_test.cpp: sandwich variances c D M D of small linear and
logistic fits, computed here with mpmath at 40 digits from first principles.

Writes robust_table.inc next to this script:
  ROBUST_DATA(name, {values})                one variable, 12 observations
  ROBUST_STR(name, {texts})                  one string variable
  ROBUST_CASE(name, varlist, score, cluster, wtype, wvar, k, constant, dof, adjust,
              nomult, firstcov, xf_first, xf_end, VEC(W), IVEC(list), N_in,
              VEC(D), VEC(V), N_out, df_r)
D is the model-based variance handed in, V the robust variance expected,
both dim x dim row by row. Observation 6 is outside the sample (marker 0).
"""
import os
from mpmath import mp, mpf, matrix, exp

mp.dps = 40
N_OBS = 12
OUT = 6  # the observation outside the sample (1-based)

y = [0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0]
x1 = [1.5, 2.0, -0.5, 3.0, 0.25, 1.0, 2.5, -1.0, 0.75, 1.25, 4.0, 0.5]
x2 = [2, 0, 1, 3, 1, 2, 0, 2, 1, 4, 2, 3]
yl = [3.1, 4.5, 1.2, 6.8, 2.0, 9.9, 5.5, 0.3, 2.6, 5.9, 8.1, 2.2]   # linear outcome
fw = [1, 2, 3, 1, 2, 1, 3, 2, 1, 2, 1, 3]                         # frequency weights
pw = [0.5, 1.5, 2.0, 1.0, 0.75, 3.0, 1.25, 2.5, 1.0, 0.5, 2.0, 1.5]  # sampling weights
cl = [3, 1, 2, 3, 1, 4, 2, 4, 3, 1, 2, 4]                          # clusters, unsorted
cls = ["b", "a", "c", "b", "a", "d", "c", "d", "b", "a", "c", "d"]  # string clusters
mk = [0 if i + 1 == OUT else 1 for i in range(N_OBS)]
cols = {"y": y, "x1": x1, "x2": x2, "yl": yl, "fw": fw, "pw": pw, "cl": cl, "mk": mk}

SAMPLE = [i for i in range(N_OBS) if mk[i]]


def design(i, constant=True):
    return [mpf(x1[i]), mpf(x2[i])] + ([mpf(1)] if constant else [])


def outer_sum(rows, coef):
    dim = len(rows[0])
    m = matrix(dim, dim)
    for r, c in zip(rows, coef):
        for a in range(dim):
            for b in range(dim):
                m[a, b] += c * r[a] * r[b]
    return m


def ols(weights):
    """Weighted least squares of yl on x1 x2 _cons over the sample: D, residuals."""
    xs = [design(i) for i in SAMPLE]
    ws = [mpf(weights[i]) for i in SAMPLE]
    xtx = outer_sum(xs, ws)
    xty = matrix(3, 1)
    for r, w, i in zip(xs, ws, SAMPLE):
        for a in range(3):
            xty[a] += w * r[a] * yl[i]
    d = xtx ** -1
    b = d * xty
    e = {i: mpf(yl[i]) - sum(b[a] * r[a] for a in range(3)) for r, i in zip(xs, SAMPLE)}
    return d, e


def logit():
    """Logistic fit of y on x1 x2 _cons by Newton: D the inverse Hessian, scores y - p."""
    b = matrix(3, 1)
    for _ in range(60):
        g = matrix(3, 1)
        h = matrix(3, 3)
        for i in SAMPLE:
            r = design(i)
            p = 1 / (1 + exp(-sum(b[a] * r[a] for a in range(3))))
            for a in range(3):
                g[a] += (y[i] - p) * r[a]
                for c in range(3):
                    h[a, c] += p * (1 - p) * r[a] * r[c]
        b = b + h ** -1 * g
    d = h ** -1
    s = {}
    for i in SAMPLE:
        r = design(i)
        p = 1 / (1 + exp(-sum(b[a] * r[a] for a in range(3))))
        s[i] = mpf(y[i]) - p
    return d, s


def sandwich(d, meat, c):
    return (d * meat * d) * c


def meat_plain(obs, vec, fac):
    return outer_sum([vec(i) for i in obs], [fac(i) for i in obs])


def meat_cluster(obs, vec, key):
    groups = {}
    for i in obs:
        groups.setdefault(key[i], []).append(i)
    dim = len(vec(obs[0]))
    m = matrix(dim, dim)
    for members in groups.values():
        u = [sum(vec(i)[a] for i in members) for a in range(dim)]
        for a in range(dim):
            for b in range(dim):
                m[a, b] += u[a] * u[b]
    return m, len(groups)


def flat(m):
    return [m[a, b] for a in range(m.rows) for b in range(m.cols)]


def num(v):
    return "%.17g" % float(v)


def arr(vals):
    return "{" + ", ".join(num(v) for v in vals) + "}"


def vec(vals):
    return "VEC(" + ", ".join(num(v) for v in vals) + ")"


cases = []


def case(name, score, cluster, wtype, wvar, k, constant, dof, adjust, nomult, firstcov,
         xf, wmat, lst, n_in, d, v, n_out, df_r, varlist="y x1 x2"):
    cases.append('ROBUST_CASE("%s", "%s", "%s", "%s", %d, "%s", %d, %d, %d, %d, %d, "%s", %d, %d, %s, '
                 '%s, %s, %s, %s, %s, %d)' % (name, varlist, score, cluster, wtype, wvar, k, constant,
                                              dof, adjust,
                                          nomult, firstcov, xf[0], xf[1], vec(wmat),
                                          "IVEC(" + ", ".join(str(o) for o in lst) + ")", num(n_in),
                                          vec(flat(d)), vec(flat(v)), num(n_out), df_r))


n = mpf(len(SAMPLE))

# Linear regression, robust: residual scores, c = N / (N - m) with m = 3.
d, e = ols([1] * N_OBS)
cols["res"] = [float(e.get(i, 5)) for i in range(N_OBS)]
m = meat_plain(SAMPLE, lambda i: design(i), lambda i: e[i] ** 2)
case("regress_robust", "res", "", 0, "", 2, 1, 3, 0, 0, "", (0, 0), [], [], n, d,
     sandwich(d, m, n / (n - 3)), n, len(SAMPLE) - 3)

# Linear regression clustered with the regression adjustment.
m, g = meat_cluster(SAMPLE, lambda i: [e[i] * v for v in design(i)], cl)
c = mpf(g) / (g - 1) * (n - 1) / (n - 3)
case("regress_cluster", "res", "cl", 0, "", 2, 1, 3, 1, 0, "", (0, 0), [], [], n, d,
     sandwich(d, m, c), g, g - 1)

# The same without the adjustment (the ML estimators' rule).
case("regress_cluster_plain", "res", "cl", 0, "", 2, 1, 3, 0, 0, "", (0, 0), [], [], n, d,
     sandwich(d, m, mpf(g) / (g - 1)), g, g - 1)

# Logistic fit, robust (m = 1) and without multiplier.
d, s = logit()
cols["sc"] = [float(s.get(i, 5)) for i in range(N_OBS)]
m = meat_plain(SAMPLE, lambda i: design(i), lambda i: s[i] ** 2)
case("logit_robust", "sc", "", 0, "", 2, 1, 1, 0, 0, "", (0, 0), [], [], n, d,
     sandwich(d, m, n / (n - 1)), n, len(SAMPLE) - 1)
case("logit_nomult", "sc", "", 0, "", 2, 1, 1, 0, 1, "", (0, 0), [], [], n, d,
     sandwich(d, m, 1), n, len(SAMPLE) - 1)

# Logistic fit clustered on a string variable.
m, g = meat_cluster(SAMPLE, lambda i: [s[i] * v for v in design(i)], cls)
case("logit_cluster_str", "sc", "cls", 0, "", 2, 1, 1, 0, 0, "", (0, 0), [], [], n, d,
     sandwich(d, m, mpf(g) / (g - 1)), g, g - 1)

# Frequency weights: the score variable holds w e; each squared score is
# divided by w; N is the sum of the weights.
d, e = ols(fw)
cols["wres"] = [float(fw[i] * e.get(i, 5)) for i in range(N_OBS)]
nw = mpf(sum(fw[i] for i in SAMPLE))
m = meat_plain(SAMPLE, lambda i: design(i), lambda i: (fw[i] * e[i]) ** 2 / fw[i])
case("regress_fweight", "wres", "", 2, "fw", 2, 1, 3, 0, 0, "", (0, 0), [], [], nw, d,
     sandwich(d, m, nw / (nw - 3)), nw, int(nw) - 3)

# Frequency weights with clusters: the weights are not applied again.
m, g = meat_cluster(SAMPLE, lambda i: [fw[i] * e[i] * v for v in design(i)], cl)
case("fweight_cluster", "wres", "cl", 2, "fw", 2, 1, 3, 0, 0, "", (0, 0), [], [], nw, d,
     sandwich(d, m, mpf(g) / (g - 1)), g, g - 1)

# Sampling weights (read as analytic weights): scores w e, no division.
d, e = ols(pw)
cols["pres"] = [float(pw[i] * e.get(i, 5)) for i in range(N_OBS)]
m = meat_plain(SAMPLE, lambda i: design(i), lambda i: (pw[i] * e[i]) ** 2)
case("regress_pweight", "pres", "", 1, "pw", 2, 1, 3, 0, 0, "", (0, 0), [], [], n, d,
     sandwich(d, m, n / (n - 3)), n, len(SAMPLE) - 3)

# Covariates from consecutive variables, no score, no constant, no multiplier.
d = matrix([[2, 0.5], [0.5, 1]])
m = meat_plain(SAMPLE, lambda i: design(i, constant=False), lambda i: 1)
case("first_covariate", "", "", 0, "", 2, 0, 1, 0, 1, "x1", (0, 0), [], [], n, d,
     sandwich(d, m, 1), n, len(SAMPLE) - 1)

# An observation list (rows of the marker variable) instead of the marker.
lst = [2, 3, 5, 7, 11, 12]
d, s_unused = logit()
m = meat_plain([o - 1 for o in lst], lambda i: design(i), lambda i: s[i] ** 2)
nl = mpf(len(lst))
case("logit_list", "sc", "", 0, "", 2, 1, 1, 0, 0, "", (0, 0), [], lst, nl, d,
     sandwich(d, m, nl / (nl - 1)), nl, len(lst) - 1)

# Transform mode: raw values x1 x2 (positions 1, 2) times the score, mapped
# by W (2 x 2), then the score itself as the constant element.
W = [[1.0, 0.5], [-2.0, 0.25]]


def xf_vec(i):
    raw = [s[i] * mpf(x1[i]), s[i] * mpf(x2[i])]
    return [sum(mpf(W[j][q]) * raw[q] for q in range(2)) for j in range(2)] + [s[i]]


m = meat_plain(SAMPLE, xf_vec, lambda i: 1)
case("transform", "sc", "", 0, "", 2, 1, 1, 0, 0, "", (1, 3), [v for r in W for v in r], [], n, d,
     sandwich(d, m, n / (n - 1)), n, len(SAMPLE) - 1)
m, g = meat_cluster(SAMPLE, xf_vec, cl)
case("transform_cluster", "sc", "cl", 0, "", 2, 1, 1, 0, 0, "", (1, 3), [v for r in W for v in r], [],
     n, d, sandwich(d, m, mpf(g) / (g - 1)), g, g - 1)

# Factor-variable design columns: yl on x1 i.cl; the base level 1 is omitted
# (its row and column of D are zero).
def fv_design(i):
    return [mpf(x1[i])] + [mpf(1 if cl[i] == lev else 0) for lev in (2, 3, 4)] + [mpf(1)]


xs = [fv_design(i) for i in SAMPLE]
xtx = outer_sum(xs, [1] * len(xs))
xty = matrix(5, 1)
for r, i in zip(xs, SAMPLE):
    for a in range(5):
        xty[a] += r[a] * yl[i]
dr = xtx ** -1
bf = dr * xty
ef = {i: mpf(yl[i]) - sum(bf[a] * r[a] for a in range(5)) for r, i in zip(xs, SAMPLE)}
cols["fres"] = [float(ef.get(i, 5)) for i in range(N_OBS)]
keep = [0, 2, 3, 4, 5]  # positions of x1 2.cl 3.cl 4.cl _cons among the 6 columns
d6 = matrix(6, 6)
for a, pa in enumerate(keep):
    for b, pb in enumerate(keep):
        d6[pa, pb] = dr[a, b]
m6 = meat_plain(SAMPLE, lambda i: [mpf(x1[i]), mpf(1 if cl[i] == 1 else 0)] + fv_design(i)[1:],
                lambda i: ef[i] ** 2)
case("factor_columns", "fres", "", 0, "", 5, 1, 5, 0, 0, "", (0, 0), [], [], n, d6,
     sandwich(d6, m6, n / (n - 5)), n, len(SAMPLE) - 5, varlist="yl x1 i.cl")

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "robust_table.inc"), "w") as f:
    f.write("// Generated by robust_table.py; do not edit.\n")
    for name, vals in cols.items():
        f.write('ROBUST_DATA("%s", %s)\n' % (name, arr(vals)))
    f.write('ROBUST_STR("cls", {%s})\n' % ", ".join('"%s"' % v for v in cls))
    for c in cases:
        f.write(c + "\n")
