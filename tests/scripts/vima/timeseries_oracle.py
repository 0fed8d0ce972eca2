#!/usr/bin/python3
"""Figures for timeseries.do, run once with Debian's numpy, scipy and
statsmodels; prints the Vima assignments pasted into the do-file.

- _toeplitzscale_u(): the innovations of a Toeplitz autocovariance come
  from the Cholesky factor of the full Toeplitz matrix (standardised
  innovations L^-1 y, one-step variances diag(L)^2, log determinant), the
  variances checked once more against statsmodels' levinson_durbin.
- _hypergeometricseries_u(): W(a, c; z) = (2F1(a, 1; c; z) - 1) / z with
  scipy's hyp2f1 (complex z gives the conjugate).
- fracdiff(): the binomial weights of (1 - L)^d from gamma functions.
- arfimaacf_u(): ARFIMA(0, d, 1) autocovariances from the closed form of the
  fractionally integrated noise and the MA(1) weights.
"""
import numpy as np
import scipy.linalg as sl
from scipy.special import gamma as G, gammaln, hyp2f1
from statsmodels.tsa.stattools import levinson_durbin


def vrow(a):
    return "(" + ", ".join(repr(float(x)) for x in np.ravel(a)) + ")"


def vmat(a):
    a = np.atleast_2d(a)
    return "(" + " \\ ".join(", ".join(repr(float(x)) for x in r) for r in a) + ")"


# Toeplitz scaling: ARMA(1,1)-like autocovariances, 7 time points, 2 series.
gam = np.array([2.0, 1.1, 0.7, 0.45, 0.3])
N = 7
Y = np.array([[0.5, -1.0], [1.2, 0.3], [-0.7, 0.8], [0.1, 1.5], [2.0, -0.4], [-1.1, 0.2], [0.6, 0.9]])
full = np.concatenate([gam, np.zeros(N - len(gam))])
T = sl.toeplitz(full)
L = np.linalg.cholesky(T)
dl = np.diag(L)
std = sl.solve_triangular(L, Y, lower=True)
raw = std * dl[:, None]
pred = Y - raw
v = dl ** 2
ldet = np.linalg.slogdet(T)[1]
sigmav, arcoefs, pacf, sigma, phi = levinson_durbin(full, nlags=N - 1, isacov=True)
assert np.allclose(np.asarray(sigma)[1:N], v[1:])   # its first entry is not the variance
print("* Toeplitz")
print("tz_r = " + vrow(gam) + "'")
print("tz_Y = " + vmat(Y))
print("tz_std = " + vmat(std))
print("tz_pred = " + vmat(pred))
print("tz_v = " + vrow(v) + "'")
print("tz_ldet = " + repr(float(ldet)))

# Hypergeometric-type series over shifts 0 .. 3.
a, c = 0.3, 1.7
zr = np.array([0.2, -0.5, 0.9, 0.0])
zc = np.array([0.3 + 0.4j, -0.2 + 0.1j])


def W(A, C, z):
    return A / C if z == 0 else (hyp2f1(A, 1, C, z) - 1) / z


tab = np.array([[W(a + r, c + r, z) for z in zr] for r in range(4)])
tabc = np.array([[np.conj(W(a + r, c + r, z)) for z in zc] for r in range(4)])
print("* Hypergeometric")
print("hg_real = " + vmat(tab))
print("hg_cre = " + vmat(tabc.real))
print("hg_cim = " + vmat(tabc.imag))

# Fractional differences.
x = np.array([1.0, 2.5, -0.5, 3.0, 0.25, 1.75])
for d in (0.3, -0.4):
    i = np.arange(len(x))
    w = G(i - d) / (G(-d) * G(i + 1))
    y = np.array([np.sum(w[: t + 1] * x[t::-1]) for t in range(len(x))])
    print("fd_%s = " % ("p" if d > 0 else "m") + vrow(y) + "'")

# ARFIMA(0, d, 1): gamma_d(h) for unit variance, then the MA(1) combination.
d, th, s2, Nl, q = 0.3, 0.4, 1.5, 5, 1


def gd(h):
    h = abs(h)
    return np.exp(gammaln(1 - 2 * d) + gammaln(h + d) - gammaln(d) - gammaln(1 - d) - gammaln(h + 1 - d))


cj = {-1: th, 0: 1 + th * th, 1: th}
acv = [s2 * sum(cj[j] * gd(g - j) for j in (-1, 0, 1)) for g in range(Nl + 1)]
D = Nl + 2 * q + 1
wv = [gd(D - 1 - p - q) for p in range(D)]   # w(D-1-m) holds gamma_d(m - q)
print("* ARFIMA")
print("af_w = " + vrow(wv) + "'")
print("af_M = " + vrow([th, 1 + th * th, th]) + "'")
print("af_acv = " + vrow(acv) + "'")
