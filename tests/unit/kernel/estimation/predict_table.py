#!/usr/bin/env python3
"""Reference figures of the prediction tests (predict_test.cpp).

Least squares of y on x1 x2 and a constant with the influence statistics
computed from the textbook formulas (hat matrix, deleted residual variance),
the standard error of a linear prediction for a posted variance, the
exposure-adjusted linear prediction, and logit and probit fits by Newton's
method with their predicted probabilities. Pure Python with mpmath at 50
digits; run it and commit the output as predict_table.inc.
"""
from mpmath import mp, mpf, sqrt, exp, log, erfc, matrix, lu_solve, inverse

mp.dps = 50

x1 = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
x2 = [2.5, 1, 4, 3, 6, 5.5, 8, 7, 9.5, 12]
y = [3.1, 2.9, 6.2, 6.8, 9.9, 10.1, 14.2, 13.8, 17.5, 21.7]
d = [0, 0, 1, 0, 1, 0, 1, 1, 0, 1]
ex = [1, 2, 0.5, 3, 0, 1.5, 2, 4, 1, -1]
n = len(y)
X = [[mpf(x1[i]), mpf(x2[i]), mpf(1)] for i in range(n)]
k = 3


def fmt(v):
    return "%.17g" % float(v)


def vec(vals):
    return "VEC(" + ", ".join(fmt(v) for v in vals) + ")"


def xtx(w=None):
    M = matrix(k, k)
    for i in range(n):
        wi = 1 if w is None else w[i]
        for a in range(k):
            for b in range(k):
                M[a, b] += wi * X[i][a] * X[i][b]
    return M


lines = []
for name, vals in (("y", y), ("x1", x1), ("x2", x2), ("d", d), ("e", ex)):
    lines.append("PRED_DATA(\"%s\", %s)" % (name, vec(vals)))

# Least squares.
XtX = xtx()
Xty = matrix(k, 1)
for i in range(n):
    for a in range(k):
        Xty[a] += X[i][a] * y[i]
beta = lu_solve(XtX, Xty)
Vinv = inverse(XtX)
xb = [sum(X[i][a] * beta[a] for a in range(k)) for i in range(n)]
res = [mpf(y[i]) - xb[i] for i in range(n)]
rss = sum(r * r for r in res)
df_r = n - k
mse = rss / df_r
s = sqrt(mse)
h = [sum(X[i][a] * Vinv[a, b] * X[i][b] for a in range(k) for b in range(k)) for i in range(n)]
stdp = [s * sqrt(hi) for hi in h]
stdr = [s * sqrt(1 - hi) for hi in h]
stdf = [s * sqrt(1 + hi) for hi in h]
rstandard = [res[i] / (s * sqrt(1 - h[i])) for i in range(n)]
cooksd = [res[i] ** 2 * h[i] / (k * mse * (1 - h[i]) ** 2) for i in range(n)]
# Studentized residual from the variance of the fit without observation i:
# s_(i)^2 = (rss - e_i^2 / (1 - h_i)) / (df_r - 1).
rstudent = []
for i in range(n):
    s2i = (rss - res[i] ** 2 / (1 - h[i])) / (df_r - 1)
    rstudent.append(res[i] / sqrt(s2i * (1 - h[i])))
lines.append("PRED_OLS_FIT(%s, %s, %s, %d)" % (vec(beta), vec([Vinv[a, b] for a in range(k) for b in range(k)]), fmt(mse), df_r))
for code, vals in (("xb", xb), ("residuals", res), ("stdp", stdp), ("stdr", stdr), ("hat", h),
                   ("rstandard", rstandard), ("cooksd", cooksd), ("rstudent", rstudent), ("stdf", stdf)):
    lines.append("PRED_OLS_STAT(\"%s\", %s)" % (code, vec(vals)))

# A posted coefficient vector and variance on x1 x2 _cons.
pb = [mpf("0.5"), mpf("-0.25"), mpf(2)]
pV = [[mpf(4), mpf(1), mpf("0.5")], [mpf(1), mpf(9), mpf(-1)], [mpf("0.5"), mpf(-1), mpf(2)]]
pxb = [sum(X[i][a] * pb[a] for a in range(k)) for i in range(n)]
pstdp = [sqrt(sum(X[i][a] * pV[a][b] * X[i][b] for a in range(k) for b in range(k))) for i in range(n)]
lines.append("PRED_POSTED(%s, %s, %s, %s)" % (vec(pb), vec([pV[a][b] for a in range(k) for b in range(k)]), vec(pxb), vec(pstdp)))
# The same with the exposure e: xb + ln(e), missing (written as 1e300) where e <= 0.
pexp = [pxb[i] + log(ex[i]) if ex[i] > 0 else mpf("1e300") for i in range(n)]
lines.append("PRED_EXPOSURE(%s)" % vec(pexp))

# A lagged regressor (time variable t = 1..n): b on L.x1 x2 _cons; the
# first observation has no lag.
lag = [mpf("1e300")] + [pb[0] * x1[i - 1] + pb[1] * x2[i] + pb[2] for i in range(1, n)]
lines.append("PRED_LAG(%s)" % vec(lag))
# Factor levels of d: b on 0b.d 1.d x1 _cons = (0, 1.5, -0.5, 3).
fvb = [0, mpf("1.5"), mpf("-0.5"), 3]
fvxb = [fvb[1] * (1 if d[i] == 1 else 0) + fvb[2] * x1[i] + fvb[3] for i in range(n)]
lines.append("PRED_FV(%s, %s)" % (vec(fvb), vec(fvxb)))


def Phi(z):
    return erfc(-z / sqrt(2)) / 2


def binfit(cdf):
    """Newton-Raphson on the log likelihood of d on x1 x2 _cons (numeric derivatives of the score)."""
    b = [mpf(0)] * k

    def score(b):
        g = [mpf(0)] * k
        for i in range(n):
            z = sum(X[i][a] * b[a] for a in range(k))
            p = cdf(z)
            # d log L / d z
            if cdf is logistic:
                dz = d[i] - p
            else:
                dens = exp(-z * z / 2) / sqrt(2 * mp.pi)
                dz = dens * (d[i] - p) / (p * (1 - p))
            for a in range(k):
                g[a] += dz * X[i][a]
        return g

    for _ in range(100):
        g = score(b)
        H = matrix(k, k)
        eps = mpf("1e-20")
        for c in range(k):
            bb = list(b)
            bb[c] += eps
            gc = score(bb)
            for a in range(k):
                H[a, c] = (gc[a] - g[a]) / eps
        step = lu_solve(H, matrix(g))
        b = [b[a] - step[a] for a in range(k)]
        if max(abs(step[a]) for a in range(k)) < mpf("1e-30"):
            break
    return b


def logistic(z):
    return 1 / (1 + exp(-z))


for name, cdf in (("logit", logistic), ("probit", Phi)):
    b = binfit(cdf)
    xbv = [sum(X[i][a] * b[a] for a in range(k)) for i in range(n)]
    lines.append("PRED_BIN(\"%s\", %s, %s, %s)" % (name, vec(b), vec(xbv), vec([cdf(z) for z in xbv])))

# Default statistics of a constant-only index: probit Phi(25), logit 1 from
# xb >= 18 on, the relative hazard exp(20) of a Cox model.
lines.append("PRED_INDEX(%s, %s, %s)" % (fmt(Phi(mpf(25))), fmt(logistic(mpf(17))), fmt(exp(mpf(20)))))

print("// Generated by predict_table.py: do not edit.")
for line in lines:
    print(line)
