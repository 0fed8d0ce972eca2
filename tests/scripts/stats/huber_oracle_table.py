#!/usr/bin/env python3
"""Independent figures for _huber: R's sandwich::vcovHC(type = "HC0") and
vcovCL(type = "HC0", cadjust = FALSE) of the same least-squares fits,
unweighted, with sampling weights (lm's weights), with frequency weights (the
data expanded row by row) and clustered. Writes huber_oracle.do with the data
recipe and R's matrices. Run with Debian's /usr/bin/python3 and Rscript with
r-cran-sandwich installed:

  /usr/bin/python3 tests/scripts/stats/huber_oracle_table.py
"""
import os
import subprocess

RECIPE = """clear
set obs 40
gen double x1 = mod(_n*7, 11)
gen double x2 = sin(_n)
gen double y = 1 + 0.5*x1 - x2 + cos(3*_n)*(1 + x1/5)
gen cl = ceil(_n/3)
gen fw = 1 + mod(_n, 3)
gen double pw = 0.5 + mod(_n, 4)/3
gen one = 1"""

R_CODE = r"""
library(sandwich)
i <- 1:40
d <- data.frame(x1 = (i*7) %% 11, x2 = sin(i))
d$y <- 1 + 0.5*d$x1 - d$x2 + cos(3*i)*(1 + d$x1/5)
d$cl <- ceiling(i/3); d$fw <- 1 + i %% 3; d$pw <- 0.5 + (i %% 4)/3
ord <- c(2, 3, 1)  # x1 x2 _cons
out <- function(tag, V) cat(tag, sprintf("%.17g", V[ord, ord]), "\n")
m <- lm(y ~ x1 + x2, d)
out("plain", vcovHC(m, type = "HC0"))
out("group", vcovCL(m, cluster = ~cl, type = "HC0", cadjust = FALSE))
mw <- lm(y ~ x1 + x2, d, weights = pw)
out("pweight", vcovHC(mw, type = "HC0"))
out("pweight_group", vcovCL(mw, cluster = ~cl, type = "HC0", cadjust = FALSE))
e <- d[rep(seq_len(nrow(d)), d$fw), ]
out("fweight", vcovHC(lm(y ~ x1 + x2, e), type = "HC0"))
"""

# (tag, regression weight, _huber weight and options)
CASES = [
    ("plain", "", ""),
    ("group", "", ", group(cl)"),
    ("pweight", " [aw=pw]", " [pw=pw]"),
    ("pweight_group", " [aw=pw]", " [pw=pw], group(cl)"),
    ("fweight", " [fw=fw]", " [fw=fw]"),
]


def main():
    res = subprocess.run(["Rscript", "-e", R_CODE], check=True, capture_output=True, text=True)
    figs = {}
    for line in res.stdout.splitlines():
        w = line.split()
        if w:
            figs[w[0]] = w[1:]
    lines = ["* _huber against R's sandwich; written by huber_oracle_table.py.", RECIPE]
    for tag, rw, hw in CASES:
        v = figs[tag]
        rows = "\\".join(",".join(v[r * 3:(r + 1) * 3]) for r in range(3))
        lines += [
            "* " + tag,
            "quietly _regress y x1 x2" + rw,
            "capture drop e",
            "gen double e = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])",
            "quietly _huber e one" + hw,
            "assert e(cmd) == \"_huber\"",
            "matrix V = e(V)",
            "matrix R = (" + rows + ")",
            "forvalues i = 1/3 {",
            "    forvalues j = 1/3 {",
            "        assert abs(V[`i',`j'] - R[`i',`j']) <= 1e-9 * abs(R[`i',`j'])",
            "    }",
            "}",
        ]
    # A coefficient the regression drops for collinearity keeps zero rows
    # and columns; the others have the variance of the fit without it. x1c
    # is a copy of x1, so whichever of the two is dropped, the other has the
    # variance of x1 in the fit without it.
    v = figs["plain"]
    rows = "\\".join(",".join(v[r * 3:(r + 1) * 3]) for r in range(3))
    lines += [
        "* a coefficient dropped for collinearity",
        "gen double x1c = x1",
        "quietly _regress y x1 x2 x1c",
        "capture drop e",
        "gen double e = y - (_b[x1]*x1 + _b[x2]*x2 + _b[x1c]*x1c + _b[_cons])",
        "quietly _huber e one",
        "matrix V = e(V)",
        "matrix R = (" + rows + ")",
        "local dropped 3",
        "local kept 1 2 4",
        "if V[1,1] == 0 {",
        "    local dropped 1",
        "    local kept 3 2 4",
        "}",
        "forvalues i = 1/4 {",
        "    assert V[`dropped',`i'] == 0 & V[`i',`dropped'] == 0",
        "}",
        "forvalues i = 1/3 {",
        "    forvalues j = 1/3 {",
        "        local a : word `i' of `kept'",
        "        local b : word `j' of `kept'",
        "        assert abs(V[`a',`b'] - R[`i',`j']) <= 1e-9 * abs(R[`i',`j'])",
        "    }",
        "}",
    ]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "huber_oracle.do"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
