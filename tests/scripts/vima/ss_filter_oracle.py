#!/usr/bin/python3
"""Figures for ss_filter.do, run once with Debian's numpy, scipy and
statsmodels; prints the Vima assignments pasted into the do-file.

- Stationary models (nothing diffuse): per-observation log likelihoods from
  statsmodels' state-space representation (loglikeobs) with the known
  stationary initial covariance; covariates enter as time-varying
  observation and state intercepts (D x_t and B x_{t+1}).
- A local linear trend with both states diffuse: an independent
  covariance-form augmented (de Jong) filter written here, collapsed at the
  step where the diffuse information is identified, with the diffuse
  correction of the per-observation likelihood and the likelihood
  concentrated with respect to a common scale.
- The same trend with the transformed diffuse correction: the state is not
  corrected at the collapse (the filter goes on from the first column), and
  the log-determinant term is -1/2 ln |I + M Sd| for a matrix M that depends
  on the parameters; its score by central differences of this likelihood.
"""
import numpy as np
import scipy.linalg as sl
from statsmodels.tsa.statespace.mlemodel import MLEModel


def vrow(a):
    return "(" + ", ".join(repr(float(x)) for x in np.ravel(a)) + ")"


def vmat(a):
    a = np.atleast_2d(a)
    return "(" + " \\ ".join(", ".join(repr(float(x)) for x in r) for r in a) + ")"


def sm_loglikeobs(Y, Z, H, Phi, Qs, D=None, B=None, X=None):
    T, n = Y.shape
    m = Phi.shape[0]
    mod = MLEModel(Y, k_states=m)
    mod["design"] = Z
    mod["obs_cov"] = H
    mod["transition"] = Phi
    mod["selection"] = np.eye(m)
    mod["state_cov"] = Qs
    if D is not None:
        mod["obs_intercept"] = (X @ D.T).T
        Xn = np.vstack([X[1:], np.zeros((1, X.shape[1]))])
        mod["state_intercept"] = (Xn @ B.T).T
    P1 = sl.solve_discrete_lyapunov(Phi, Qs)
    mod.ssm.initialize_known(np.zeros(m), P1)
    return mod.ssm.loglikeobs(), P1


rng = np.random.default_rng(20261218)

# Stationary, one series, two states, one covariate.
Phi = np.array([[0.7, 0.2], [0.0, -0.4]])
Qs = np.array([[1.0, 0.3], [0.3, 0.5]])
Z = np.array([[1.0, 1.0]])
H = np.array([[0.5]])
T = 12
X = np.round(rng.normal(size=(T, 1)), 3)
Y = np.round(rng.normal(size=(T, 1)) * 1.5, 3)
D = np.array([[0.8]])
B = np.array([[0.3], [0.0]])
ll_a, P1a = sm_loglikeobs(Y, Z, H, Phi, Qs, D, B, X)
print("* stationary, n = 1, covariates")
print("sa_Y = " + vrow(Y) + "'")
print("sa_X = " + vrow(X) + "'")
print("sa_P1 = " + vmat(P1a))
print("sa_ll = " + vrow(ll_a) + "'")

# Stationary, two series, two states.
Z2 = np.array([[1.0, 0.5], [0.2, 1.0]])
H2 = np.array([[0.6, 0.1], [0.1, 0.4]])
Y2 = np.round(rng.normal(size=(T, 2)), 3)
ll_b, P1b = sm_loglikeobs(Y2, Z2, H2, Phi, Qs)
print("* stationary, n = 2")
print("sb_Y = " + vmat(Y2))
print("sb_P1 = " + vmat(P1b))
print("sb_ll = " + vrow(ll_b) + "'")


# Local linear trend, both states diffuse: the augmented filter.
def augmented(Y, Z, H, Phi, Qs, A, P, d_cols, c0, transformed=False):
    T, n = Y.shape
    w = A.shape[1]
    Q = np.zeros((w, w))
    lnf = np.zeros(T)
    info = 0
    d = len(d_cols)
    collapsed = w == 1
    qsum = 0.0
    ldets = 0.0
    out = {}
    for t in range(T):
        F = Z @ P @ Z.T + H
        Fi = np.linalg.inv(F)
        K = Phi @ P @ Z.T @ Fi
        V = -Z @ A
        V[:, 0] += Y[t]
        h = V.T @ Fi @ V
        ldet = np.linalg.slogdet(F)[1]
        lnf[t] = -0.5 * (c0 + ldet + h[0, 0])
        ldets += ldet
        A = Phi @ A + K @ V
        P = Phi @ P @ Phi.T - K @ F @ K.T + Qs
        if not collapsed:
            Q += h
            if np.max(np.abs(h[1:, 1:])) > 2.0 ** -32:
                info += 1
            if info >= d:
                qsum = Q[0, 0]
                Sd = Q[np.ix_(d_cols, d_cols)]
                s = Q[d_cols, 0]
                Ad = A[:, d_cols]
                if transformed:
                    A = A[:, [0]]
                else:
                    a = A[:, 0] - Ad @ np.linalg.solve(Sd, s)
                    P = P + Ad @ np.linalg.solve(Sd, Ad.T)
                    A = a[:, None]
                collapsed = True
                out["tc"] = t + 1
                out["Sd"] = Sd
                out["s"] = s
        else:
            qsum += h[0, 0]
    out["lnf"] = lnf
    out["q"] = qsum
    out["ldets"] = ldets
    return out


Phl = np.array([[1.0, 1.0], [0.0, 1.0]])
Ql = np.array([[0.4, 0.0], [0.0, 0.1]])
Zl = np.array([[1.0, 0.0]])
Hl = np.array([[0.8]])
Tl = 10
Yl = np.round(np.cumsum(np.cumsum(rng.normal(size=Tl) * 0.3)) + rng.normal(size=Tl), 3)[:, None]
A0 = np.array([[0.0, 1.0, 0.0], [0.0, 0.0, 1.0]])
c0 = np.log(2 * np.pi)
res = augmented(Yl, Zl, Hl, Phl, Ql, A0, np.zeros((2, 2)), [1, 2], c0)
Sd, s = res["Sd"], res["s"]
L = np.linalg.cholesky(Sd)
Ls = np.linalg.solve(L, s)
u = (0.5 * Ls @ Ls - 0.5 * np.linalg.slogdet(Sd)[1]) / Tl
ll0 = res["lnf"] + u
# Concentrated: H and Q are relative to the common scale; no constant.
nu = 1 * Tl - 2
q = res["q"]
s2 = (q - Ls @ Ls) / nu
llc = -0.5 * res["ldets"] - 0.5 * (nu + nu * np.log(s2)) - 0.5 * np.linalg.slogdet(Sd)[1]
print("* local linear trend, diffuse")
print("ll_Y = " + vrow(Yl) + "'")
print("ll_tc = " + repr(res["tc"]))
print("ll_lnf = " + vrow(ll0) + "'")
print("ll_sum = " + repr(float(ll0.sum())))
print("ll_s2 = " + repr(float(s2)))
print("ll_q = " + repr(float(q)))
print("ll_conc = " + repr(float(llc)))


# The transformed diffuse correction on the same trend, parameters
# th = (state variance 1, state variance 2, observation variance); the
# diffuse elements are the two states (positions 1 and 2).
def mmat(th):
    return np.array([[th[0], 0.3], [0.2 * th[2], th[1] + 0.5]])


def transformed_lnf(th):
    Qt = np.diag([th[0], th[1]])
    Ht = np.array([[th[2]]])
    r = augmented(Yl, Zl, Ht, Phl, Qt, A0, np.zeros((2, 2)), [1, 2], c0, transformed=True)
    Sd, s = r["Sd"], r["s"]
    o = -0.5 * np.linalg.slogdet(np.eye(2) + mmat(th) @ Sd)[1]
    return r["lnf"] + (0.5 * s @ np.linalg.solve(Sd, s) + o) / Tl


tht = np.array([0.4, 0.1, 0.8])
llt = transformed_lnf(tht)
G = np.zeros((Tl, 3))
for i in range(3):
    e = np.zeros(3)
    e[i] = 1e-5
    G[:, i] = (transformed_lnf(tht + e) - transformed_lnf(tht - e)) / 2e-5
print("* local linear trend, transformed diffuse correction, M = (th1, 0.3 \\ 0.2 th3, th2 + 0.5)")
print("tr_lnf = " + vrow(llt) + "'")
print("tr_g = " + vmat(G))


# Three states, an AR(1) component first and the diffuse trend after it: the
# augmented state has one column per state (the AR one stays zero), the
# diffuse elements are columns 3 and 4, so the diffuse positions are states
# 2 and 3; M is 3 x 3 with parameters in its columns 2 and 3 and a constant
# first column that the correction never reaches.
Ph3 = np.array([[0.5, 0.0, 0.0], [0.0, 1.0, 1.0], [0.0, 0.0, 1.0]])
Z3 = np.array([[1.0, 1.0, 0.0]])
A3 = np.hstack([np.zeros((3, 1)), np.eye(3)])
P3 = np.diag([0.5 / 0.75, 0.0, 0.0])


def mmat3(th):
    return np.array([[0.2, 0.1, 0.3 * th[2]], [0.0, th[0] + 0.3, 0.1], [0.1, 0.2, th[1] + 0.5]])


def transformed3_lnf(th):
    Qt = np.diag([0.5, th[0], th[1]])
    Ht = np.array([[th[2]]])
    r = augmented(Yl, Z3, Ht, Ph3, Qt, A3, P3.copy(), [2, 3], c0, transformed=True)
    Sd, s = r["Sd"], r["s"]
    Sm = np.zeros((3, 3))
    Sm[np.ix_([1, 2], [1, 2])] = Sd
    o = -0.5 * np.linalg.slogdet(np.eye(3) + mmat3(th) @ Sm)[1]
    return r["lnf"] + (0.5 * s @ np.linalg.solve(Sd, s) + o) / Tl


llt3 = transformed3_lnf(tht)
G3 = np.zeros((Tl, 3))
for i in range(3):
    e = np.zeros(3)
    e[i] = 1e-5
    G3[:, i] = (transformed3_lnf(tht + e) - transformed3_lnf(tht - e)) / 2e-5
print("* AR(1) and the diffuse trend, diffuse positions 2 and 3, transformed correction")
print("t3_lnf = " + vrow(llt3) + "'")
print("t3_g = " + vmat(G3))
