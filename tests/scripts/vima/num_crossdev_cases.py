#!/usr/bin/python3
"""Writes num_crossdev.do: crossdev() and quadcrossdev() against numpy.
The data are a small fixed matrix with one missing row; the expected
products are computed here over the complete rows with numpy."""
import os

import numpy as np

X = np.array([[1.5, 2.0, -1.0], [0.25, 4.0, 3.0], [2.0, np.nan, 1.0],
              [3.0, -1.5, 0.5], [-2.0, 0.75, 2.5], [1.0, 1.0, 1.0]])
w = np.array([1.0, 2.0, 3.0, 0.5, 1.5, 4.0])
used = ~np.isnan(X).any(axis=1)
Xu, wu = X[used], w[used]
m = Xu.mean(axis=0)
D = Xu - m


def vmat(a):
    a = np.atleast_2d(a)
    return "(" + " \\ ".join(", ".join("." if np.isnan(v) else repr(float(v)) for v in row)
                             for row in a) + ")"


cases = []
# (N - 1) times the covariance of the complete rows.
cov = np.cov(Xu, rowvar=False) * (Xu.shape[0] - 1)
cases.append(("crossdev(X, m, X, m)", cov))
cases.append(("quadcrossdev(X, m, X, m)", cov))
# weights
cases.append(("crossdev(X, m, w, X, m)", D.T @ np.diag(wu) @ D))
# a copy of X as Z runs the general computation
cases.append(("crossdev(X, m, w, Y, m)", D.T @ np.diag(wu) @ D))
# constant columns on both sides: weighted column sums and the weight total
Dc = np.hstack([D, np.ones((D.shape[0], 1))])
cases.append(("crossdev(X, 1, m, w, X, 1, m)", Dc.T @ np.diag(wu) @ Dc))
# x with k + 1 elements: the constant's deviation is 1 - x[k + 1]
Dh = np.hstack([D, np.full((D.shape[0], 1), 1 - 0.25)])
cases.append(("crossdev(X, 1, (m, 0.25), X, 1, (m, 0.25))", Dh.T @ Dh))
# one side only: X with constant against Z = first column
cases.append(("crossdev(X, 1, m, X[., 1], 0, m[1])", Dc.T @ D[:, :1]))
# a common weight
cases.append(("crossdev(X, m, 2, X, m)", 2 * D.T @ D))
cases.append(("quadcrossdev(X, m, 2, Y, m)", 2 * D.T @ D))

out = ["* crossdev() and quadcrossdev() against numpy (num_crossdev_cases.py wrote",
       "* this file): covariances, weights, constant columns, the general and",
       "* the symmetric computation; then missing values and argument checks.",
       "vima: X = " + vmat(X),
       "vima: Y = X[., .]",
       "vima: w = " + vmat(w).replace(", ", " \\ "),
       "vima: m = " + vmat(m)]
for expr, want in cases:
    out.append("vima: if (mreldif(%s, %s) > 1e-14) exit(9)" % (expr, vmat(want)))
out += [
    "vima: C = crossdev(X, m, X, m); if (C != C') exit(9)",
    "vima: if (crossdev(X, (1, ., 2), X, (1, ., 2)) != J(3, 3, 0)) exit(9)",
    "vima: if (crossdev(., 0, X, m) != J(1, 3, 0)) exit(9)",
    "vima: if (crossdev(X, m, ., X, m) != J(3, 3, 0)) exit(9)",
    "vima: if (crossdev(X, m, (1 \\ . \\ 1 \\ 1 \\ 1 \\ 1), X, m) != crossdev(X[(1 \\ 4 \\ 5 \\ 6), .], m, X[(1 \\ 4 \\ 5 \\ 6), .], m)) exit(9)",
    "capture vima: crossdev(X, m, X)",
    "if !(_rc == 3000) error 9",
    "capture vima: crossdev(X, (m \\ m), X, m)",
    "if !(_rc == 3202) error 9",
    "capture vima: crossdev(X, (1, 2), X, m)",
    "if !(_rc == 3200) error 9",
    "capture vima: crossdev(X, m, J(5, 1, 1), X, m)",
    "if !(_rc == 3200) error 9",
    "capture vima: crossdev(X, (1, 2), X, (1, 2))",
    "if !(_rc == 3200) error 9",
    "capture vima: crossdev(X, m, X, \"a\")",
    "if !(_rc == 3253) error 9",
    "capture vima: crossdev(X, (1, 1), m, X, 0, m)",
    "if !(_rc == 3204) error 9",
]
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "num_crossdev.do"), "w") as fh:
    fh.write("\n".join(out) + "\n")
