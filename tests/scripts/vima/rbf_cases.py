# Writes the numpy values that rbf.do checks: the thin-plate kernel matrix
# (phi = r^2 ln r off the diagonal, lambda * alpha^2 on it, alpha the mean of
# the full distance matrix) and Shepard's inverse-distance interpolation
# (weights r^p) on a grid.  Run with /usr/bin/python3.
import numpy as np
from scipy.spatial.distance import cdist

def tps(X, lam):
    P = np.asarray(X, float)[:, :2]
    r = cdist(P, P)
    with np.errstate(divide="ignore", invalid="ignore"):
        M = np.where(r > 0, r * r * np.log(r), 0.0)
    if lam > 0:
        np.fill_diagonal(M, lam * r.mean() ** 2)
    return M

def shepard(X, p, xs, ys):
    X = np.asarray(X, float)
    R = np.empty((len(ys), len(xs)))
    for i, y in enumerate(ys):
        for j, x in enumerate(xs):
            d = np.hypot(X[:, 0] - x, X[:, 1] - y)
            hit = np.nonzero(d == 0)[0]
            if hit.size:
                R[i, j] = X[hit[0], 2]
            else:
                w = d ** p
                R[i, j] = (w * X[:, 2]).sum() / w.sum()
    return R

def show(name, M):
    rows = [", ".join("%.17g" % v for v in row) for row in np.atleast_2d(M)]
    print(name, "(" + " \\ ".join(rows) + ")")

tri = [(0, 0, 1), (3, 0, 2), (0, 4, 3)]
show("tri0", tps(tri, 0))
show("tri1", tps(tri, 1))
five = [(0.5, 1.25, 2), (-1, 2, -3), (2.5, -0.75, 0.5), (1, 1, 4), (-2, -1.5, 1)]
show("five_0.3", tps(five, 0.3))
show("shep_m2", shepard(five, -2, [0, 1, 2.5], [-1, 1, 1.25]))
show("shep_m3.5", shepard(five, -3.5, [0.25, -1.75], [0.5, 2, -2]))
