# Reference figures for dvech_tdist.do, run once with Debian's
# /usr/bin/python3 (numpy, scipy): the diagonal-vech covariance recursion
# written out directly, and each observation's log density from scipy's
# multivariate_t with shape C (nu - 2)/nu, so that C is the covariance.
import numpy as np
from scipy.special import gammaln
from scipy.stats import multivariate_t

R = np.array([[0.4, -0.3], [1.1, 0.6], [-0.7, -0.9], [0.2, 0.5], [-1.3, 0.8]])
ind = np.array([1, 1, 0, 1, 1])
T, n, nu = 5, 2, 7.0
A1 = np.array([[0.1, 0.05], [0.05, 0.15]]); A2 = np.array([[0.04, 0.02], [0.02, 0.03]])
B = np.array([[0.7, 0.6], [0.6, 0.75]])
Om = np.array([[0.2, 0.05], [0.05, 0.3]]); P0 = np.array([[0.5, 0.1], [0.1, 0.6]])
c0 = gammaln((n + nu) / 2) - gammaln(nu / 2) - n / 2 * np.log((nu - 2) * np.pi)

def dens(t, C):
    return multivariate_t(loc=np.zeros(n), shape=C * (nu - 2) / nu, df=nu).logpdf(R[t])

def fmt(v):
    return ", ".join("%.17g" % x for x in v)

print("c0 =", "%.17g" % c0)
# Full history, ARCH and GARCH lag 1.
E = []; H = []; ll = []
for t in range(T):
    E.append(np.outer(R[t], R[t]))
    C = Om.copy()
    if ind[t]:
        C += A1 * (P0 if t < 1 else E[t - 1]) + B * (P0 if t < 1 else H[t - 1])
    H.append(C)
    ll.append(dens(t, C) if ind[t] else 0.0)
print("nogaps =", fmt(ll))
# Rings: ARCH blocks 1 and 2 of a ring of two, GARCH block 1 of a ring of one,
# both rings starting at P0.
EA = [P0, P0]; HB = [P0]; ll = []
for t in range(T):
    C = Om + A1 * EA[0] + A2 * EA[1] + B * HB[0]
    ll.append(dens(t, C) if ind[t] else 0.0)
    EA = [np.outer(R[t], R[t]) if ind[t] else P0, EA[0]]
    HB = [C]
print("gapsfast =", fmt(ll))
