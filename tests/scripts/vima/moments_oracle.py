# Reference figures for moments.do, run once with Debian's /usr/bin/python3
# (numpy): the weighted third moments (p x h) and fourth moments less V
# products (h x h) of the deviations from mu, pairs in half-vectorised order,
# and a lower-triangular solve.
import numpy as np

X = np.array([[1.0, 2.0, 0.5], [2.5, -1.0, 1.5], [0.3, 0.7, -2.0],
              [4.0, 1.1, 0.9], [-1.2, 3.3, 2.2], [0.8, -0.4, 1.0]])
w = np.array([1.0, 2.0, 0.5, 1.5, 3.0, 1.0])
n, p = X.shape
mu = X.mean(axis=0)
V = np.cov(X, rowvar=False)
pairs = [(i, j) for i in range(p) for j in range(i, p)]

def moments(wt):
    d = X - mu
    W = wt.sum()
    m3 = np.array([[np.sum(wt * d[:, j] * d[:, k] * d[:, l]) / W for (k, l) in pairs] for j in range(p)])
    m4 = np.array([[np.sum(wt * d[:, i] * d[:, j] * d[:, k] * d[:, l]) / W - V[i, j] * V[k, l]
                    for (k, l) in pairs] for (i, j) in pairs])
    return m3, m4

def fmt(M):
    return " \\ ".join(", ".join("%.17g" % x for x in row) for row in np.atleast_2d(M))

m3, m4 = moments(np.ones(n))
print("ms =", fmt(m3)); print("ss =", fmt(m4))
m3, m4 = moments(w)
print("ms w =", fmt(m3)); print("ss w =", fmt(m4))
L = np.array([[2.0, 0, 0], [1.0, -3.0, 0], [0.5, 4.0, 1.5]])
B = np.array([[1.0, 2.0], [0.0, -1.0], [3.0, 0.5]])
print("solve =", fmt(np.linalg.solve(L, B)))
