#!/usr/bin/env python3
"""Independent figures for _KDE and _KDE2: the weighted kernel sums written
directly in numpy from the kernels' formulas, for every kernel, without
weights and with frequency, analytic and importance weights. The do-file
kde_oracle.do is written with the data recipe and the expected values. Run
with Debian's /usr/bin/python3:

  /usr/bin/python3 tests/scripts/stats/kde_oracle_table.py
"""
import os

import numpy as np

N = 40

RECIPE = """clear
set obs 40
gen double y = mod(_n*_n*7, 31)/6 + mod(_n, 3)
gen w = 1 + mod(_n, 4)
gen double p = _n/4 - 1
gen double d = ."""


def kernel(name, u):
    a = np.abs(u)
    if name == "epanechnikov":
        return np.where(a < np.sqrt(5), (1 - u * u / 5) * 0.75 / np.sqrt(5), 0)
    if name == "biweight":
        return np.where(a < 1, 0.9375 * (1 - u * u) ** 2, 0)
    if name == "cosine":
        return np.where(a < 0.5, 1 + np.cos(2 * np.pi * u), 0)
    if name == "gaussian":
        return np.exp(-0.5 * u * u) / np.sqrt(2 * np.pi)
    if name == "parzen":
        return np.where(a < 0.5, 4 / 3 - 8 * u * u * (1 - a), np.where(a < 1, (1 - a) ** 3 * 8 / 3, 0))
    if name == "rectangle":
        return np.where(np.abs(np.floor(u / 1e-8 + 0.5) * 1e-8) < 1, 0.5, 0)
    if name == "triangle":
        return np.where(a < 1, 1 - a, 0)
    return np.where(a < 1, (1 - u * u) * 0.75, 0)  # epan2


def main():
    n = np.arange(1, N + 1)
    y = ((n * n * 7) % 31) / 6 + n % 3
    w = 1 + n % 4
    p = n / 4 - 1
    h = 0.7
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "kde_oracle.do"), "w") as f:
        f.write("* _KDE and _KDE2 against direct kernel sums in numpy; written by kde_oracle_table.py.\n")
        f.write(RECIPE + "\n")
        for name in ("epanechnikov", "biweight", "cosine", "gaussian", "parzen", "rectangle", "triangle", "epan2"):
            for wt in ("", "fw", "aw", "iw"):
                for cmd in ("_KDE", "_KDE2"):
                    ww = np.ones(N) if wt == "" else w.astype(float)
                    K = kernel(name, (y[None, :] - p[:, None]) / h)
                    G = ((K * K if cmd == "_KDE2" else K) * ww[None, :]).sum(axis=1)
                    D = N if wt == "" else (1.0 if wt == "iw" else ww.sum())
                    D *= h * h if cmd == "_KDE2" else h
                    vals = G / D
                    f.write("%s y%s, at(p) kde(d) width(%g) %s\n"
                            % (cmd, " [%s=w]" % wt if wt else "", h, name))
                    f.write("matrix E = (%s)\n" % ",".join("%.17g" % v for v in vals))
                    f.write("forvalues j = 1/%d {\n    assert abs(d[`j'] - E[1,`j']) <= 1e-12 * (1 + abs(E[1,`j']))\n}\n" % N)


if __name__ == "__main__":
    main()
