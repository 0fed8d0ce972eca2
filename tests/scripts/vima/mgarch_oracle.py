# Reference figures for mgarch.do, run once with Debian's /usr/bin/python3
# (numpy, scipy). The variance recursion is written out directly; the log
# likelihood of every row is scipy's multivariate normal or t log density of
# the residual vector with covariance D^1/2 R_t D^1/2 (for t, the shape scaled
# by (df - 2)/df so that the covariance is the same), with R_t built by each
# correlation model's recursion.
import numpy as np
from scipy.stats import multivariate_normal, multivariate_t

E = np.array([[0.3, -0.2], [0.8, 0.5], [-1.1, -0.7], [0.4, 0.9],
              [1.5, 1.2], [-0.6, -0.1], [0.2, -0.9], [-0.5, 0.3]])
T, k, s0 = 8, 2, 2
b = np.array([0.15, 0.6, 0.2, 0.1, 0.7, 0.25, 0.35])   # arch, garch, const per series; rho
h0 = np.array([0.5, 0.6])
D = np.array([0, 0, 2, 0, 0, 0, 0, 0])

H = np.zeros((T, k)); Z = np.zeros((T, k))
for i in range(k):
    a, g, w = b[3 * i:3 * i + 3]
    for t in range(s0, T):
        u = h0[i] if 1 < D[t] or t - 1 < 0 else E[t - 1, i] ** 2
        v = h0[i] if 1 < D[t] or t - 1 < 0 else H[t - 1, i]
        H[t, i] = a * u + g * v + w
        Z[t, i] = E[t, i] / np.sqrt(H[t, i])
# Row s0 - 1 of Z is the caller's: the residual over the presample variance.
Z[s0 - 1] = E[s0 - 1] / np.sqrt(h0)

def rowll(t, R, df):
    d = np.sqrt(H[t]); S = np.outer(d, d) * R
    if df is None:
        return multivariate_normal(mean=np.zeros(k), cov=S).logpdf(E[t])
    return multivariate_t(loc=np.zeros(k), shape=S * (df - 2) / df, df=df).logpdf(E[t])

def corr(rows):
    return np.corrcoef(rows, rowvar=False)

def fmt(v):
    return ", ".join("%.17g" % x for x in v)

print("H =", fmt(H[s0:].ravel()))
Rc = np.array([[1, b[6]], [b[6], 1]])
print("ccc normal =", fmt([rowll(t, Rc, None) for t in range(s0, T)]))
print("ccc t7 =", fmt([rowll(t, Rc, 7) for t in range(s0, T)]))
Re = corr(Z[s0:])
print("ccc est normal =", fmt([rowll(t, Re, None) for t in range(s0, T)]))

def dcc(l1, l2, scaled, df):
    Zs = Z[s0:]
    Q = l1 / (1 - l2) * Zs.T @ Zs + (1 - l1 - l2) / (1 - l2) * Rc
    out = []
    for t in range(s0, T):
        x = Z[t - 1].copy()
        if scaled:
            x = np.sqrt(np.diag(Q)) * x
        Q = (1 - l1 - l2) * Rc + l2 * Q + l1 * np.outer(x, x)
        d = np.sqrt(np.diag(Q)); R = Q / np.outer(d, d)
        out.append(rowll(t, R, df))
    return out

print("dcc normal =", fmt(dcc(0.1, 0.8, 0, None)))
print("dcc scaled t7 =", fmt(dcc(0.1, 0.8, 1, 7)))

def vcc(l1, l2, df):
    Rt = np.eye(k); Psi = np.eye(k); out = []
    for t in range(s0, T):
        Rt = l2 * Rt + (1 - l1 - l2) * Rc + l1 * Psi
        out.append(rowll(t, Rt, df))
        if t >= 2 * s0:
            Psi = corr(Z[t - s0 + 1:t + 1])
    return out

print("vcc normal =", fmt(vcc(0.2, 0.5, None)))
print("vcc t7 =", fmt(vcc(0.2, 0.5, 7)))
