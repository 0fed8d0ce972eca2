# Independent figures for xtgm.do: the mixed-model kernels' IRLS working
# quantities, penalized group log likelihoods, random-effect contributions
# and back-substituted effects on small fixtures, computed with numpy.
# Run once with /usr/bin/python3; the printed Vima lines are pasted into
# xtgm.do (xtgm_oracle.txt keeps them).
import numpy as np


def vmat(m):
    m = np.atleast_2d(np.asarray(m, dtype=float))
    return "(" + " \\ ".join(", ".join(repr(float(x)) for x in row) for row in m) + ")"


def invlogit(x):
    return 1 / (1 + np.exp(-x))


xb = np.array([0.2, -0.5, 1.0, 0.3, -1.2, 0.7])
zg = np.array([0.1, -0.3, 0.25, 0.4])
first, last = 2, 5
W0 = np.array([[1, 0.5, 9], [1, -1, 9], [1, 2, 9], [1, 0, 9]], dtype=float)
yb = np.array([1, 0, 1, 1, 0, 1], dtype=float)
n = np.array([3, 5, 2, 4, 6, 1], dtype=float)
yn = np.array([2, 1, 2, 3, 1, 0], dtype=float)
yp = np.array([0, 3, 1, 2, 5, 1], dtype=float)
t = np.arange(first - 1, last)
eta = zg + xb[t]
for name, y, mu, var in [
    ("WB", yb, invlogit(eta), invlogit(eta) * (1 - invlogit(eta))),
    ("WN", yn, n[t] * invlogit(eta), n[t] * invlogit(eta) * (1 - invlogit(eta))),
    ("WP", yp, np.exp(eta), np.exp(eta)),
]:
    v = np.sqrt(var)
    W = W0.copy()
    W[:, :2] *= v[:, None]
    W[:, 2] = (y[t] - mu) / v
    print(name + " = " + vmat(W))

# Group log likelihood pieces.
off = np.array([0.1, 0.0, -0.2, 0.3, 0.0, 0.05])
C = np.array([[0.5, 0.1, -0.2], [-0.3, 0.2, 0.4], [1.1, -0.5, 0.0], [0.2, 0.3, 0.1], [-0.8, 0.6, 0.2],
              [0.4, -0.1, 0.3]])
gam = np.array([0.3, -0.6])
F = np.array([[1.2, 0.0], [0.4, 0.9]])
pen = 0.5 * np.sum((F @ gam) ** 2)
etaG = C[t].sum(axis=1) + off[t]
for name, y, cum in [("GB", yb, np.log1p(np.exp(etaG))), ("GN", yn, n[t] * np.log1p(np.exp(etaG))),
                     ("GP", yp, np.exp(etaG))]:
    g = []
    for d in (1, 2, 3):
        piece = C[t, d - 1] + (off[t] if d == 1 else 0)
        val = np.sum(y[t] * piece) - (np.sum(cum) if d == 3 else 0) - pen
        g.append(val)
    print(name + " = " + vmat(g))

# Random-effect contribution: term 1 continuous (Z column 2), term 2 with
# three levels (Z column 3), effects (0.5 | 0.1, -0.2, 0.3).
M = np.array([[1, 2], [3, 4], [5, 6], [7, 8], [9, 10], [11, 12]], dtype=float)
Z = np.array([[9, 0.5, 1], [9, -1.0, 2], [9, 2.0, 3], [9, 0.0, 1], [9, 1.5, 3], [9, -0.5, 2]])
ge = np.array([0.5, 0.1, -0.2, 0.3])
rows = np.arange(1, 6)
add = Z[rows, 1] * ge[0] + ge[1 + Z[rows, 2].astype(int) - 1]
M1 = M.copy(); M1[rows, 1] += add
M2 = M.copy(); M2[rows, 1] = add
print("MZ = " + vmat(M1))
print("MZR = " + vmat(M2))

# Back-substitution of level 3 through levels 2 and 1.
rng = np.random.default_rng(7)
Q = [np.round(rng.normal(size=(5, c)), 3) for c in (2, 3, 2)]
P = [np.round(rng.normal(size=s), 3) for s in (2, 3, 4)]
sizes = [2, 3, 2]
f, g = [1, 2, 2], [4, 5, 3]
c = np.array([0.5, -0.25])
K = max(sizes)
w = np.zeros(K)
w[:min(len(P[2]), K)] = P[2][:K]
k = 3
sk = sizes[k - 1]
for j in (2, 1):
    r = slice(f[j - 1] - 1, g[j - 1])
    B = Q[j - 1][r, :sizes[j - 1]].T @ Q[k - 1][r, :sk]
    w[:sk] -= B.T @ P[j - 1][:sizes[j - 1]]
res = c + Q[k - 1][f[k - 1] - 1:g[k - 1], :sk] @ w[:sk]
for i in range(3):
    print("Q%d = %s" % (i + 1, vmat(Q[i])))
    print("P%d = %s" % (i + 1, vmat(P[i])))
print("GAM = " + vmat(res))
