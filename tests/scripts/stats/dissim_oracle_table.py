#!/usr/bin/env python3
"""Independent figures for matrix dissimilarity: distance and similarity
matrices of a small dataset computed by scipy.spatial.distance (and numpy for
the coefficients scipy lacks), and Gower matrices by R's cluster::daisy. The
do-file dissim_oracle.do is written with the data recipe and the expected
matrices. Run with Debian's /usr/bin/python3 (Rscript and r-cran-cluster
installed):

  /usr/bin/python3 tests/scripts/stats/dissim_oracle_table.py
"""
import os
import subprocess

import numpy as np
from scipy.spatial.distance import cdist

N = 10

RECIPE = """clear
set obs 10
gen x1 = mod(_n*7, 11) - 5
gen x2 = mod(_n*5, 13)/4
gen x3 = mod(_n*_n, 7)*1.5 - 2
gen b1 = mod(_n, 2)
gen b2 = mod(_n*3, 5) > 1
gen b3 = mod(_n, 3) == 2
gen b4 = mod(_n*_n, 5) < 2
gen g1 = cond(_n == 4, ., x1)
gen g2 = cond(_n == 7, ., b2)"""


def data():
    cols = {k: [] for k in ("x1", "x2", "x3", "b1", "b2", "b3", "b4", "g1", "g2")}
    for n in range(1, N + 1):
        x1 = (n * 7) % 11 - 5
        cols["x1"].append(x1)
        cols["x2"].append(((n * 5) % 13) / 4)
        cols["x3"].append(((n * n) % 7) * 1.5 - 2)
        cols["b1"].append(n % 2)
        cols["b2"].append(1 if (n * 3) % 5 > 1 else 0)
        cols["b3"].append(1 if n % 3 == 2 else 0)
        cols["b4"].append(1 if (n * n) % 5 < 2 else 0)
        cols["g1"].append(np.nan if n == 4 else x1)
        cols["g2"].append(np.nan if n == 7 else cols["b2"][-1])
    return {k: np.array(v, dtype=float) for k, v in cols.items()}


def cells(B):
    a = B @ B.T
    b = B @ (1 - B).T
    c = (1 - B) @ B.T
    d = (1 - B) @ (1 - B).T
    return a, b, c, d


def gower_daisy(df_cols, names):
    """cluster::daisy(metric = "gower") over numeric columns (0/1 columns
    have range 1, so their interval dissimilarity is the binary one)."""
    lines = []
    for nm in names:
        vals = ",".join("NA" if np.isnan(v) else repr(float(v)) for v in df_cols[nm])
        lines.append("%s = c(%s)" % (nm, vals))
    script = ("library(cluster)\ndf <- data.frame(%s)\n"
              "m <- as.matrix(daisy(df, metric = 'gower'))\n"
              "write.table(format(m, digits = 17), quote = FALSE, row.names = FALSE, col.names = FALSE)\n"
              % ", ".join(lines))
    out = subprocess.run(["Rscript", "-e", script], check=True, capture_output=True, text=True).stdout
    return np.array([[float(t) for t in line.split()] for line in out.strip().splitlines()])


def mat_text(m):
    return " \\ ".join(",".join("%.17g" % v for v in row) for row in m)


def main():
    d = data()
    X = np.column_stack([d["x1"], d["x2"], d["x3"]])
    B = np.column_stack([d["b1"], d["b2"], d["b3"], d["b4"]])
    assert (B.sum(1) > 0).all() and (B.sum(1) < 4).all(), "no all-zero or all-one binary row"
    a, b, c, dd = cells(B)
    p = B.shape[1]
    cases = []  # (options, varlist, expected matrix)
    cases.append(("L2", "x1 x2 x3", cdist(X, X, "euclidean")))
    cases.append(("L1", "x1 x2 x3", cdist(X, X, "cityblock")))
    cases.append(("L2squared", "x1 x2 x3", cdist(X, X, "sqeuclidean")))
    cases.append(("Linfinity", "x1 x2 x3", cdist(X, X, "chebyshev")))
    cases.append(("L(3)", "x1 x2 x3", cdist(X, X, "minkowski", p=3)))
    cases.append(("Lpower(3)", "x1 x2 x3", cdist(X, X, "minkowski", p=3) ** 3))
    cases.append(("Canberra", "x1 x2 x3", cdist(X, X, "canberra")))
    cases.append(("correlation dissim(oneminus)", "x1 x2 x3", cdist(X, X, "correlation")))
    cases.append(("angular dissim(oneminus)", "x1 x2 x3", cdist(X, X, "cosine")))
    Bb = B.astype(bool)
    cases.append(("Jaccard dissim(oneminus)", "b1 b2 b3 b4", cdist(Bb, Bb, "jaccard")))
    cases.append(("matching dissim(oneminus)", "b1 b2 b3 b4", cdist(Bb, Bb, "hamming")))
    cases.append(("Dice dissim(oneminus)", "b1 b2 b3 b4", cdist(Bb, Bb, "dice")))
    cases.append(("Rogers dissim(oneminus)", "b1 b2 b3 b4", cdist(Bb, Bb, "rogerstanimoto")))
    cases.append(("Russell dissim(oneminus)", "b1 b2 b3 b4", cdist(Bb, Bb, "russellrao")))
    cases.append(("antiDice dissim(oneminus)", "b1 b2 b3 b4", cdist(Bb, Bb, "sokalsneath")))
    cases.append(("Ochiai dissim(oneminus)", "b1 b2 b3 b4", cdist(B, B, "cosine")))
    # Hamann: 2 x matching - 1 = 1 - 2 x hamming.
    cases.append(("Hamann", "b1 b2 b3 b4", 1 - 2 * cdist(Bb, Bb, "hamming")))
    # Sneath (Sokal-Sneath 1), Kulczynski, Anderberg, Gower2 from their cells.
    cases.append(("Sneath", "b1 b2 b3 b4", 2 * (a + dd) / (2 * (a + dd) + b + c)))
    with np.errstate(divide="ignore", invalid="ignore"):
        kul = 0.5 * (a / (a + b) + a / (a + c))
        kul[a == 0] = 0
        cases.append(("Kulczynski", "b1 b2 b3 b4", kul))
        and_ = 0.25 * (a / (a + b) + a / (a + c) + dd / (c + dd) + dd / (b + dd))
        and_[(a + b == 0) | (a + c == 0) | (a + b == p) | (a + c == p)] = 0
        and_[a + dd == p] = 1
        cases.append(("Anderberg", "b1 b2 b3 b4", and_))
        g2 = a * dd / np.sqrt((a + b) * (a + c) * (b + dd) * (c + dd))
        g2[a * dd == 0] = 0
        g2[a + dd == p] = 1
        cases.append(("Gower2", "b1 b2 b3 b4", g2))
    # Pearson's phi: the correlation of the 0/1 rows, guarded as the coefficient is.
    phi = 1 - cdist(B, B, "correlation")
    np.fill_diagonal(phi, 1)
    cases.append(("Pearson", "b1 b2 b3 b4", phi))
    # Yule's Q from scipy's dissimilarity 2bc / (ad + bc).
    cases.append(("Yule", "b1 b2 b3 b4", 1 - cdist(Bb, Bb, "yule")))
    # Variables as items.
    r = np.corrcoef(X.T)
    s2d = np.sqrt(np.maximum(2 - 2 * r, 0))
    np.fill_diagonal(s2d, 0)  # an item against itself: sqrt(2 - 2) exactly
    cases.append(("variables correlation s2d(standard)", "x1 x2 x3", s2d))
    cases.append(("variables L2", "x1 x2 x3", cdist(X.T, X.T, "euclidean")))
    # Gower with missing values, and over continuous and 0/1 variables.
    cases.append(("Gower", "g1 x2 b1 g2", gower_daisy(d, ["g1", "x2", "b1", "g2"])))
    cases.append(("Gower", "x1 x2 x3 b3", gower_daisy(d, ["x1", "x2", "x3", "b3"])))

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "dissim_oracle.do"), "w") as f:
        f.write("* matrix dissimilarity against scipy.spatial.distance, numpy and R's\n")
        f.write("* cluster::daisy; written by dissim_oracle_table.py.\n")
        f.write(RECIPE + "\n")
        for i, (opts, varlist, m) in enumerate(cases):
            assert np.isfinite(m).all(), opts
            f.write("matrix dissimilarity D = %s, %s\n" % (varlist, opts))
            f.write("matrix O = (%s)\n" % mat_text(m))
            f.write("assert rowsof(D) == rowsof(O) & colsof(D) == colsof(O)\n")
            f.write("assert mreldif(D, O) < 1e-12\n")


if __name__ == "__main__":
    main()
