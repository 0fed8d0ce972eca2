#!/usr/bin/python3
"""Figures for ss_moments.do, run once with Debian's numpy: the moment
vector of a state-space model written here from its definition: from time
point 2m + 1 on, the innovations of the observations about the model's
predicted mean (the mean propagated by the transition, covariate effects
accumulated apart), their products against the predicted variance Z P Z' + H
(upper triangle, row by row), and from the second point on the lag-one
cross products v_j(l) v_{j-1}(i), i <= l, against their expectation under
the model, element (l, i) of Z C Z' with C = Cov(alpha_j, alpha_{j-1}) the
predicted lag-one covariance (the matrix is not symmetric, so element (i, l)
would leave the moment a nonzero mean); all divided by the square root of
the vector's length.

A check of that expectation by simulation: check_lag_mean() below draws the
first two time points of the model many times and prints the mean of
v_2(2) v_1(1) beside elements (2, 1) and (1, 2) of Z Phi (R Su R') Z'."""
import numpy as np


def vrow(a):
    return "(" + ", ".join(repr(float(x)) for x in np.ravel(a)) + ")"


def vmat(a):
    a = np.atleast_2d(a)
    return "(" + " \\ ".join(", ".join(repr(float(x)) for x in r) for r in a) + ")"


Phi = np.array([[0.6, 0.2], [-0.1, 0.3]])
Rm = np.array([[1.0, 0.0], [0.5, 1.0]])
Su = np.array([[0.8, 0.1], [0.1, 0.4]])
RSR = Rm @ Su @ Rm.T
Z = np.array([[1.0, 0.3], [0.2, 1.0]])
H = np.array([[0.5, 0.05], [0.05, 0.3]])
B = np.array([[0.4], [0.0]])
D = np.array([[0.7], [-0.2]])
T, m, n = 8, 2, 2
rng = np.random.default_rng(181226)
Y = np.round(rng.normal(size=(T, n)), 3)
X = np.round(rng.normal(size=(T, 1)), 3)
a0 = np.array([0.2, -0.1])


def moments(T):
    J0 = 2 * m
    L = n + n * (n + 1) // 2 + (T - J0 - 1) * (n + n * (n + 1))
    N = np.sqrt(L)
    mu = a0.copy()
    c = np.zeros(m)
    a = a0.copy()
    P = RSR.copy()
    C = np.zeros((m, m))
    v = np.zeros(n)
    out = []
    iu = [(i, l) for i in range(n) for l in range(i, n)]
    for j in range(J0 + 1, T + 1):
        vp = v
        x = X[j - 1]
        if j > J0 + 1:
            mu = Phi @ mu
            c = Phi @ c + B @ x
            a = c + mu
            P = Phi @ P @ Phi.T + RSR
        v = Y[j - 1] - Z @ a - D @ x
        out += list(v / N)
        O = Z @ P @ Z.T
        out += [(v[l] * v[i] - O[i, l] - H[i, l]) / N for i, l in iu]
        if j > J0 + 1:
            C = Phi @ C @ Phi.T + Phi @ RSR
            O = Z @ C @ Z.T
            out += [(v[l] * vp[i] - O[l, i]) / N for i, l in iu]
    assert len(out) == L
    return np.array(out), a


def check_lag_mean(draws=400000):
    g = np.random.default_rng(7)
    Hc = np.linalg.cholesky(H)
    a1 = g.multivariate_normal(np.zeros(m), RSR, size=draws)
    a2 = a1 @ Phi.T + g.multivariate_normal(np.zeros(m), RSR, size=draws)
    y1 = a1 @ Z.T + g.normal(size=(draws, n)) @ Hc.T
    y2 = a2 @ Z.T + g.normal(size=(draws, n)) @ Hc.T
    O = Z @ Phi @ RSR @ Z.T
    print("# mean of v_2(2) v_1(1): %.4f; (2, 1): %.4f; (1, 2): %.4f"
          % (np.mean(y2[:, 1] * y1[:, 0]), O[1, 0], O[0, 1]))


check_lag_mean()
F8, a8 = moments(8)
F5, a5 = moments(5)
print("mo_Y = " + vmat(Y))
print("mo_X = " + vrow(X) + "'")
print("mo_F8 = " + vrow(F8) + "'")
print("mo_a8 = " + vrow(a8) + "'")
print("mo_F5 = " + vrow(F5) + "'")
