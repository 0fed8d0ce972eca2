#!/usr/bin/env python3
"""Independent figures for the GEE passes: R's geepack::geeglm on the data of
gee_oracle.do, for a Gaussian identity fit under independence, a Poisson log
fit with an estimated exchangeable correlation (balanced, and unbalanced with
time positions), and a binomial logit fit under a fixed exchangeable
correlation of 0.3. The do-file's driver iterates _GEEBT, _GEEUC and _GEERC
as the GEE ado-code does, with geepack's moment estimator of the exchangeable
parameter (pair sum over the Pearson scale sum(r^2)/N times the pair count).
Writes gee_oracle.do. Run once with Debian's /usr/bin/python3 and Rscript
with r-cran-geepack installed:

  /usr/bin/python3 tests/scripts/stats/gee_oracle_table.py
"""
import os
import subprocess

R_CODE = r"""
library(geepack)
i <- 1:120
d <- data.frame(id = ceiling(i/4), t = (i - 1) %% 4 + 1)
d$x1 <- ((i*7) %% 11)/5
d$x2 <- d$t - 2.5 + sin(i)/3
d$yg <- 1 + 0.5*d$x1 - 0.3*d$x2 + cos(3*i) + 0.2*sin(d$id)
d$yp <- (i*i) %% 7
d$yb <- as.numeric(((i*5) %% 3 == 0) | (d$x1 > 1.5 & (i %% 2 == 0)))
ord <- c(2, 3, 1)  # x1 x2 _cons
ctl <- geese.control(epsilon = 1e-12, maxit = 100)
out <- function(tag, f) {
  cat(tag, "b", sprintf("%.17g", coef(f)[ord]), "\n")
  cat(tag, "V", sprintf("%.17g", f$geese$vbeta[ord, ord]), "\n")
  if (length(f$geese$alpha)) cat(tag, "alpha", sprintf("%.17g", f$geese$alpha), "\n")
}
out("gauss", geeglm(yg ~ x1 + x2, id = id, data = d, family = gaussian, corstr = "independence", control = ctl))
out("poiss", geeglm(yp ~ x1 + x2, id = id, data = d, family = poisson, corstr = "exchangeable", control = ctl))
du <- d[i %% 9 != 0, ]
out("poiss_unbal", geeglm(yp ~ x1 + x2, id = id, data = du, family = poisson, corstr = "exchangeable", control = ctl))
R <- matrix(0.3, 4, 4); diag(R) <- 1
z <- fixed2Zcor(R, id = d$id, waves = d$t)
out("binom", geeglm(yb ~ x1 + x2, id = id, data = d, family = binomial, corstr = "fixed", zcor = z, control = ctl))
"""

RECIPE = """clear
set obs 120
gen id = ceil(_n/4)
gen t = mod(_n - 1, 4) + 1
gen double x1 = mod(_n*7, 11)/5
gen double x2 = t - 2.5 + sin(_n)/3
gen double yg = 1 + 0.5*x1 - 0.3*x2 + cos(3*_n) + 0.2*sin(id)
gen double yp = mod(_n*_n, 7)
gen double yb = mod(_n*5, 3) == 0 | (x1 > 1.5 & mod(_n, 2) == 0)
gen one = 1
gen double mu = .
gen double e = .
gen double e2 = .

* The driver: Gauss-Newton passes of _GEEBT until the coefficients settle;
* under "exchan" the exchangeable parameter is re-estimated after each pass
* from the Pearson residuals (_GEEUC with fixsing: the panels' pair sums)
* and R rebuilt (_GEERC); then one dispersion pass gives the sandwich
* factors. `mean' turns the linear predictor in mu into the mean.
program define gee_drive
    args y mean topt
    matrix b = J(1, 3, 0)
    local it = 0
    local d = 1
    while `d' > 1e-14 & `it' < 100 {
        quietly replace mu = b[1,1]*x1 + b[1,2]*x2 + b[1,3]
        _GEEBT x1 x2, mui(mu) N(one) by(id) wvar(one) depv(`y') xx(XX) xy(XY) b1(b) R(R) n(4) `topt'
        matrix bn = (invsym(XX)*XY)'
        local d = mreldif(bn, b)
        matrix b = bn
        if "$S_X_corr" == "exchan" {
            quietly replace mu = `mean'(b[1,1]*x1 + b[1,2]*x2 + b[1,3])
            quietly replace e = (`y' - mu)/sqrt(mu)
            _GEEUC e one, a(S) ty(exchan) l(one) by(id) b(1) n(4) fixsing
            quietly replace e2 = e^2
            quietly summarize e2
            scalar phiN = r(sum)/r(N)
            quietly gen cnt = 1
            quietly bysort id: replace cnt = _N
            quietly by id: replace cnt = cond(_n == 1, cnt*(cnt - 1)/2, 0)
            quietly summarize cnt
            scalar alpha = S/(phiN*r(sum))
            drop cnt
            _GEERC, c(exchan) a(alpha) r(R) n(4)
        }
        local it = `it' + 1
    }
    quietly replace mu = b[1,1]*x1 + b[1,2]*x2 + b[1,3]
    scalar phi = 0
    _GEEBT x1 x2, mui(mu) N(one) by(id) wvar(one) depv(`y') xx(XX) xy(XY) b1(b) R(R) n(4) phi(phi) robust `topt'
    matrix V = invsym(XX)*XY*invsym(XX)
end

* checks each element of matrix A against B to 1e-6 relative
program define gee_check
    args A B
    forvalues i = 1/`=rowsof(`B')' {
        forvalues j = 1/`=colsof(`B')' {
            assert abs(`A'[`i',`j'] - `B'[`i',`j']) <= 1e-6 * abs(`B'[`i',`j'])
        }
    }
end
"""

# (tag, set-up lines, driver arguments)
CASES = [
    ("gauss", ['global S_X_link "identity"', 'global S_X_mvar "gauss"', 'global S_X_corr "indep"',
               "matrix R = I(4)"], "yg"),
    ("poiss", ['global S_X_link "log"', 'global S_X_mvar "poiss"', 'global S_X_corr "exchan"',
               "matrix R = I(4)"], "yp exp"),
    ("poiss_unbal", ["preserve", "drop if mod(_n, 9) == 0", 'global S_X_link "log"',
                     'global S_X_mvar "poiss"', 'global S_X_corr "exchan"', "matrix R = I(4)"],
     'yp exp "t(t)"'),
    ("binom", ['global S_X_link "logit"', 'global S_X_mvar "binom"', 'global S_X_corr "fixed"',
               "matrix R = I(4)", "scalar rho = 0.3", "_GEERC, c(exchan) a(rho) r(R) n(4)"], "yb"),
]


def main():
    res = subprocess.run(["Rscript", "-e", R_CODE], check=True, capture_output=True, text=True)
    figs = {}
    for line in res.stdout.splitlines():
        w = line.split()
        if len(w) >= 3:
            figs[(w[0], w[1])] = w[2:]
    lines = ["* GEE passes against R's geepack::geeglm; written by gee_oracle_table.py.", RECIPE]
    for tag, setup, args in CASES:
        b = figs[(tag, "b")]
        V = figs[(tag, "V")]
        lines += ["* " + tag] + setup + ["gee_drive " + args,
                  "matrix Rb = (" + ",".join(b) + ")",
                  "matrix RV = (" + "\\".join(",".join(V[r * 3:(r + 1) * 3]) for r in range(3)) + ")",
                  "gee_check b Rb", "gee_check V RV"]
        if (tag, "alpha") in figs and any("exchan\"" in s for s in setup):
            lines.append("assert abs(alpha - %s) <= 1e-6 * abs(%s)" % (figs[(tag, "alpha")][0],
                                                                    figs[(tag, "alpha")][0]))
        if "preserve" in setup:
            lines.append("restore")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "gee_oracle.do"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
