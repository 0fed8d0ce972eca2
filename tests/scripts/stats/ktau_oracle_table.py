#!/usr/bin/env python3
"""Independent figures for _ktau: Kendall's score (concordant minus
discordant pairs) from scipy.stats.kendalltau's tau-b and the tie counts,
and the tie sums from the tie-group sizes counted by numpy, for series with
ties. The do-file ktau_oracle.do is written with the data recipe and the
expected r() values. Run with Debian's /usr/bin/python3:

  /usr/bin/python3 tests/scripts/stats/ktau_oracle_table.py
"""
import math
import os

import numpy as np
from scipy.stats import kendalltau

N = 30

RECIPE = """clear
set obs 30
gen double x = mod(_n*7, 11)
gen double y = mod(_n*_n*3, 13) + x/4
bysort x: gen tx = _N
bysort y: gen ty = _N
sort x y"""


def main():
    n = np.arange(1, N + 1)
    x = (n * 7) % 11 * 1.0
    y = (n * n * 3) % 13 + x / 4
    tau, _ = kendalltau(x, y)  # tau-b
    # tau-b = S / sqrt((n0 - n1)(n0 - n2)) with n1, n2 the tied pairs in x, y.
    n0 = N * (N - 1) / 2
    _, cx = np.unique(x, return_counts=True)
    _, cy = np.unique(y, return_counts=True)
    n1 = sum(t * (t - 1) / 2 for t in cx)
    n2 = sum(t * (t - 1) / 2 for t in cy)
    score = round(tau * math.sqrt((n0 - n1) * (n0 - n2)))
    # Each tie group of size t contributes its term t times.
    sums = {}
    for name, c in (("x", cx), ("y", cy)):
        sums[name + "t"] = sum(t * (t - 1) * (2 * t + 5) for t in c)
        sums[name + "t2"] = sum(t * (t - 1) for t in c)
        sums[name + "t3"] = sum(t * (t - 1) * (t - 2) for t in c)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "ktau_oracle.do"), "w") as f:
        f.write("* _ktau against scipy's kendalltau; written by ktau_oracle_table.py.\n")
        f.write(RECIPE + "\n")
        f.write("_ktau x y tx ty\n")
        f.write("assert r(score) == %d\n" % score)
        for k in ("xt", "yt", "xt2", "yt2", "xt3", "yt3"):
            f.write("assert r(%s) == %d\n" % (k, sums[k]))


if __name__ == "__main__":
    main()
