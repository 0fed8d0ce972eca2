# Independent figures for `_clogit`: R's survival::clogit with the exact
# conditional likelihood on the same data, written into the do-file
# clogit_fits.do with the data recipe and the expected coefficients,
# standard errors and log likelihoods. Run once from the repository root:
#
#   Rscript tests/scripts/stats/clogit_fits_table.R
library(survival)

n <- 60
i <- 1:n
g <- floor((i - 1) / 4) + 1
y <- as.numeric((7 * i) %% 5 < 2)
y1 <- as.numeric(i %% 4 == g %% 4)
x1 <- ((3 * i) %% 7) / 3
x2 <- ((5 * i) %% 11) / 4 - 1
o <- (i %% 3) / 5
# Groups of 9: up to 8 positives.
h <- floor((i - 1) / 9) + 1
y9 <- as.numeric((i * i) %% 7 < 4)

ctl <- coxph.control(eps = 1e-13, iter.max = 100, toler.chol = 1e-14)
num <- function(x) formatC(x, digits = 17, format = "g")
out <- c(
  "* _clogit against R's survival::clogit(method = \"exact\") on the same data",
  "* (clogit_fits_table.R writes this file). Coefficients, standard errors",
  "* and log likelihoods agree to 1e-7 relative. The fits run to a tight",
  "* coefficient tolerance: the maximizer's variance belongs to the last",
  "* point it evaluated, one step before the final coefficients.",
  "set obs 60",
  "generate g = int((_n - 1)/4) + 1",
  "generate y = mod(7*_n, 5) < 2",
  "generate y1 = mod(_n, 4) == mod(g, 4)",
  "generate double x1 = mod(3*_n, 7) / 3",
  "generate double x2 = mod(5*_n, 11)/4 - 1",
  "generate double o = mod(_n, 3) / 5",
  "generate h = int((_n - 1)/9) + 1",
  "generate y9 = mod(_n*_n, 7) < 4"
)
emit <- function(label, cmd, fit, names, N) {
  b <- coef(fit)
  se <- sqrt(diag(vcov(fit)))
  lines <- c(paste("*", label), "quietly _regress y x1 x2", paste("quietly", cmd, "tolerance(1e-9)"),
             sprintf("assert e(N) == %d", N),
             sprintf("assert reldif(e(ll), %s) < 1e-7", num(fit$loglik[2])))
  for (j in seq_along(names))
    lines <- c(lines,
               sprintf("assert reldif(_b[%s], %s) < 1e-7", names[j], num(b[j])),
               sprintf("assert reldif(_se[%s], %s) < 1e-7", names[j], num(se[j])))
  out <<- c(out, lines)
}
informative <- function(yy, gg) {
  k <- ave(yy, gg, FUN = sum)
  m <- ave(yy, gg, FUN = length)
  sum(k > 0 & k < m)
}

f <- clogit(y ~ x1 + x2 + strata(g), method = "exact", control = ctl)
emit("several positives per group", "_clogit y x1 x2, group(g)", f, c("x1", "x2"), informative(y, g))
f <- clogit(y1 ~ x1 + x2 + strata(g), method = "exact", control = ctl)
emit("one positive per group", "_clogit y1 x1 x2, group(g)", f, c("x1", "x2"), informative(y1, g))
f <- clogit(y ~ x1 + x2 + offset(o) + strata(g), method = "exact", control = ctl)
emit("offset", "_clogit y x1 x2, group(g) offset(o)", f, c("x1", "x2"), informative(y, g))
f <- clogit(y9 ~ x1 + x2 + strata(h), method = "exact", control = ctl)
emit("groups of nine", "_clogit y9 x1 x2, group(h)", f, c("x1", "x2"), informative(y9, h))
writeLines(out, "tests/scripts/stats/clogit_fits.do")
