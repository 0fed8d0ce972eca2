#!/usr/bin/env python3
"""Figures for tobit_test.cpp: censored normal regression fits of a small
dataset by Newton's method in mpmath, from the definition of the likelihood.

The log likelihood of an observation with linear index xb and scale
s = sigma (s = sigma / sqrt(w) under analytic weights, where the observation
then counts once) is
  uncensored at y:          ln phi((y - xb) / s) - ln s
  left-censored at L:       ln Phi((L - xb) / s)
  right-censored at U:      ln (1 - Phi((U - xb) / s))
multiplied by the frequency weight. Gradient and Hessian are taken
numerically (mpmath.diff at 40 digits); the standard errors are the square
roots of the diagonal of the inverse of minus the Hessian. ll_0 is the
maximum of the constant-only model (missing without a constant).

Writes tobit_table.inc next to this script:
  TOBIT_DATA(name, VEC(values))   one variable, 20 observations
  TOBIT_CASE(name, tobit, command line, N, ll, ll_0, VEC(b), VEC(se), counts)
with ll_0 = 1e300 for "missing" and b, se ending with sigma, and
  TOBIT_TERM(class, z, lnL, B)    one censored observation's terms
"""
import os
from mpmath import mp, mpf, matrix, log, ncdf, npdf, sqrt, diff

mp.dps = 40

n = 20
x1 = [((i * 7) % 11) / 3 for i in range(1, n + 1)]
x2 = [float((i * 5) % 7 - 3) for i in range(1, n + 1)]
y = [1 + 0.5 * a - 0.3 * b + (((i * 13) % 17) - 8) / 4
     for i, a, b in zip(range(1, n + 1), x1, x2)]
y = [0.0 if v < 0.5 else v for v in y]
c = [-1.0 if v <= 0.5 else (1.0 if v > 4 else 0.0) for v in y]
aw = [1 + a for a in x1]
fw = [float(1 + i % 3) for i in range(n)]
cols = {"y": y, "x1": x1, "x2": x2, "c": c, "aw": aw, "fw": fw}


def classes(lower, upper, cvar):
    """Class (0 left, 1 uncensored, 2 right) and censoring point of each obs."""
    out = []
    for i in range(n):
        if cvar is not None:
            k = 0 if cvar[i] < 0 else (2 if cvar[i] > 0 else 1)
            out.append((k, mpf(y[i])))
        elif lower is not None and y[i] <= lower:
            out.append((0, mpf(lower)))
        elif upper is not None and y[i] >= upper:
            out.append((2, mpf(upper)))
        else:
            out.append((1, mpf(y[i])))
    return out


def loglik(params, X, cls, wts, aweights):
    b, sigma = params[:-1], params[-1]
    total = mpf(0)
    for i in range(n):
        xb = sum(mpf(X[i][j]) * b[j] for j in range(len(b)))
        w = mpf(wts[i])
        s = sigma / sqrt(w) if aweights else sigma
        f = 1 if aweights else w
        k, point = cls[i]
        z = (point - xb) / s
        if k == 1:
            total += f * (log(npdf(z)) - log(s))
        elif k == 0:
            total += f * log(ncdf(z))
        else:
            total += f * log(ncdf(-z))
    return total


def solve(A, v):
    return mp.lu_solve(A, v)


def newton(p, X, cls, wts, aweights):
    m = len(p)
    F = lambda *q: loglik(list(q), X, cls, wts, aweights)
    for _ in range(60):
        g = matrix([diff(F, p, tuple(1 if k == j else 0 for k in range(m))) for j in range(m)])
        H = matrix(m, m)
        for j in range(m):
            for k in range(j, m):
                order = [0] * m
                order[j] += 1
                order[k] += 1
                H[j, k] = H[k, j] = diff(F, p, tuple(order))
        step = solve(-H, g)
        t = mpf(1)
        f0 = F(*p)
        while True:
            q = [p[j] + t * step[j] for j in range(m)]
            if q[-1] > 0 and F(*q) >= f0 - mpf(10) ** -30:
                break
            t /= 2
        p = q
        if max(abs(s) for s in step) < mpf(10) ** -25:
            break
    V = (-H) ** -1
    return p, F(*p), [sqrt(V[j, j]) for j in range(m)]


def start(X, cls, wts):
    """Least squares over the uncensored observations, then the sd."""
    rows = [i for i in range(n) if cls[i][0] == 1]
    m = len(X[0])
    A = matrix(m, m)
    v = matrix(m, 1)
    for i in rows:
        for j in range(m):
            v[j] += mpf(X[i][j]) * y[i]
            for k in range(m):
                A[j, k] += mpf(X[i][j]) * X[i][k]
    b = solve(A, v)
    r = [y[i] - sum(b[j] * X[i][j] for j in range(m)) for i in rows]
    sd = sqrt(sum(e * e for e in r) / len(r))
    return [b[j] for j in range(m)] + [sd]


def fit(regs, cons, lower, upper, cvar, wts, aweights):
    X = [[cols[r][i] for r in regs] + ([1.0] if cons else []) for i in range(n)]
    cls = classes(lower, upper, cvar)
    p, ll, se = newton(start(X, cls, wts), X, cls, wts, aweights)
    ll0 = None
    if cons:
        X0 = [[1.0] for i in range(n)]
        _, ll0, _ = newton(start(X0, cls, wts), X0, cls, wts, aweights)
    counts = [0, 0, 0]
    for i in range(n):
        counts[cls[i][0]] += 1 if aweights else wts[i]
    return p, ll, ll0, se, counts


def fmt(v):
    return repr(float(v))


def vec(vs):
    return "VEC(" + ", ".join(fmt(v) for v in vs) + ")"


ones = [1.0] * n
cases = [
    # name, tobit, line, regs, cons, lower, upper, cvar, weights, aweights
    ("tobit_ll_bare", 1, "y x1 x2, ll", ["x1", "x2"], True, min(y), None, None, ones, False),
    ("tobit_two_limits", 1, "y x1 x2, ll(0.5) ul(4)", ["x1", "x2"], True, 0.5, 4.0, None, ones,
     False),
    ("tobit_ul", 1, "y x1 x2, ul(3)", ["x1", "x2"], True, None, 3.0, None, ones, False),
    ("tobit_nocons", 1, "y x1 x2, ll noconstant", ["x1", "x2"], False, min(y), None, None, ones,
     False),
    ("tobit_fweight", 1, "y x1 x2 [fw=fw], ll(0.5)", ["x1", "x2"], True, 0.5, None, None, fw,
     False),
    ("cnreg", 0, "y x1 x2, censored(c)", ["x1", "x2"], True, None, None, c, ones, False),
    ("cnreg_aweight", 0, "y x1 x2 [aw=aw], censored(c)", ["x1", "x2"], True, None, None, c, aw,
     True),
]

lines = ["// Generated by tobit_table.py; do not edit."]
for name, vals in cols.items():
    lines.append(f'TOBIT_DATA("{name}", {vec(vals)})')
for name, tob, line, regs, cons, lo, up, cv, w, a in cases:
    p, ll, ll0, se, counts = fit(regs, cons, lo, up, cv, w, a)
    N = sum(w) if not a else n
    lines.append(f'TOBIT_CASE("{name}", {tob}, "{line}", {fmt(N)}, {fmt(ll)}, '
                 f'{fmt(ll0) if ll0 is not None else "1e300"}, {vec(p)}, {vec(se)}, {vec(counts)})')
# One observation's log likelihood and its first derivative factor B at the
# standard score z: ln Phi(z) and phi/Phi (left), ln(1 - Phi(z)) and
# -phi/(1 - Phi(z)) (right), either side of the switch to the tail series.
for k, z in [(0, -3), (0, 2.5), (0, -9.999), (0, -10.001), (0, -12), (2, 3), (2, 9.999),
             (2, 10.001), (2, 12)]:
    z = mpf(z)
    P = ncdf(z) if k == 0 else ncdf(-z)
    B = npdf(z) / P if k == 0 else -npdf(z) / P
    lines.append(f"TOBIT_TERM({k}, {fmt(z)}, {fmt(log(P))}, {fmt(B)})")
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tobit_table.inc")
with open(out, "w") as fh:
    fh.write("\n".join(lines) + "\n")
