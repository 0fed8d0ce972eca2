#!/usr/bin/env python3
"""Independent figures for _LOWESS: the symmetric-window smoother written in
numpy from its definition (half-window k = trunc((n bwidth - 0.5)/2) in x
order with ties in observation order; tricube weights scaled by 1.0001 times
the farthest distance in the window, or uniform; the intercept of the
weighted line in x - x0, or the weighted mean), on data with ties and an
excluded observation. The do-file lowess_oracle.do is written with the data
recipe and the expected values. Run with Debian's /usr/bin/python3:

  /usr/bin/python3 tests/scripts/stats/lowess_oracle_table.py
"""
import os

import numpy as np

N = 50

RECIPE = """clear
set obs 50
gen double x = mod(_n*7, 23)/2
gen double y = sin(_n) + x/3
replace y = . in 9
gen double s = ."""


def smooth(x, y, bw, mean, weighted):
    ok = ~np.isnan(y)
    obs = np.nonzero(ok)[0]
    order = obs[np.lexsort((obs, x[obs]))]
    xs, ys = x[order], y[order]
    n = len(xs)
    k = int((n * bw - 0.5) * 0.5)
    fit = np.full(len(x), np.nan)
    for i in range(n):
        lo, hi = max(0, i - k), min(n - 1, i + k)
        x0 = xs[i]
        if lo == hi:
            r = ys[lo] if mean else np.nan
        else:
            h = 1.0001 * max(x0 - xs[lo], xs[hi] - x0)
            u = (xs[lo:hi + 1] - x0) / h if h > 0 else np.zeros(hi - lo + 1)
            w = np.where(np.abs(u) < 1, 0.864197530864197 * (1 - np.abs(u) ** 3) ** 3, 0.0)
            if not weighted or (mean and h < 1e-30):
                w = np.ones(hi - lo + 1)
            yy = ys[lo:hi + 1]
            if mean:
                r = (w * yy).sum() / w.sum()
            else:
                d = xs[lo:hi + 1] - x0
                s0, s1, s2 = w.sum(), (w * d).sum(), (w * d * d).sum()
                r = (s2 * (w * yy).sum() - s1 * (w * d * yy).sum()) / (s0 * s2 - s1 * s1)
        fit[order[i]] = r
    return fit


def main():
    n = np.arange(1, N + 1)
    x = ((n * 7) % 23) / 2
    y = np.sin(n) + x / 3
    y[8] = np.nan
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "lowess_oracle.do"), "w") as f:
        f.write("* _LOWESS against the smoother written in numpy; written by lowess_oracle_table.py.\n")
        f.write(RECIPE + "\n")
        for bw in (0.3, 0.8):
            for mean in (False, True):
                for weighted in (True, False):
                    fit = smooth(x, y, bw, mean, weighted)
                    opts = "bwidth(%g)%s%s" % (bw, " mean" if mean else "", "" if weighted else " noweight")
                    f.write("_LOWESS y x, lowess(s) %s\n" % opts)
                    f.write("matrix E = (%s)\n" % ",".join("%.17g" % v if not np.isnan(v) else "." for v in fit))
                    f.write("forvalues j = 1/%d {\n" % N)
                    f.write("    if E[1,`j'] == . assert s[`j'] == .\n")
                    f.write("    else assert abs(s[`j'] - E[1,`j']) <= 1e-12 * (1 + abs(E[1,`j']))\n")
                    f.write("}\n")


if __name__ == "__main__":
    main()
