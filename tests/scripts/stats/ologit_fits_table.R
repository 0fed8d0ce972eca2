# Independent figures for `_ologit` and `_oprobit`: R's MASS::polr on the
# same data, written into the do-file ologit_fits.do with the data recipe
# and the expected coefficients, cut points, standard errors and log
# likelihoods. Run once from the repository root:
#
#   Rscript tests/scripts/stats/ologit_fits_table.R
#
# polr's standard errors come from a numerical Hessian (optimHess), so they
# are checked to 1e-5 relative; coefficients and log likelihoods to 1e-7.
library(MASS)

n <- 80
i <- 1:n
x1 <- ((3 * i) %% 7) / 3
x2 <- ((5 * i) %% 11) / 4 - 1
x3 <- sin(i * 0.7)
y <- 1 + (i * i) %% 3 + (x1 > 1) + (x3 > 0.5)
o <- (i %% 4) / 10
out <- c(
  "* _ologit and _oprobit against R's MASS::polr on the same data",
  "* (ologit_fits_table.R writes this file). Coefficients, cut points and",
  "* log likelihoods agree to 1e-7 relative, standard errors to 1e-5 (polr's",
  "* Hessian is numerical). The fits run to a tight coefficient tolerance:",
  "* the maximizer's variance belongs to the last point it evaluated.",
  sprintf("set obs %d", n),
  "generate double x1 = mod(3*_n, 7) / 3",
  "generate double x2 = mod(5*_n, 11)/4 - 1",
  "generate double x3 = sin(_n*0.7)",
  "generate y = 1 + mod(_n*_n, 3) + (x1 > 1) + (x3 > 0.5)",
  "generate double o = mod(_n, 4) / 10"
)
num <- function(x) formatC(x, digits = 17, format = "g")
case <- function(label, cmd, form, method, names) {
  f <- polr(form, method = method, Hess = TRUE, control = list(reltol = 1e-15, maxit = 2000))
  # The variance: the inverse of a numerical Hessian of polr's own log
  # likelihood at its optimum.
  theta <- c(coef(f), f$zeta)
  V <- solve(optimHess(theta, function(p) -logLik(polr(form, method = method, start = p,
                                                          control = list(maxit = 0)))))
  se <- sqrt(diag(V))
  lines <- c(paste("*", label), paste("quietly", cmd),
             sprintf("assert reldif(e(ll), %s) < 1e-7", num(as.numeric(logLik(f)))))
  all <- c(names, paste0("_cut", seq_along(f$zeta)))
  for (j in seq_along(all))
    lines <- c(lines,
               sprintf("assert reldif(_b[%s], %s) < 1e-7", all[j], num(theta[j])),
               sprintf("assert reldif(_se[%s], %s) < 1e-5", all[j], num(se[j])))
  out <<- c(out, lines)
}
yf <- factor(y)
case("ordered logit", "_ologit y x1 x2 x3, tolerance(1e-9)", yf ~ x1 + x2 + x3, "logistic", c("x1", "x2", "x3"))
case("ordered probit", "_oprobit y x1 x2 x3, tolerance(1e-9)", yf ~ x1 + x2 + x3, "probit", c("x1", "x2", "x3"))
case("ordered logit with an offset", "_ologit y x1 x2, offset(o) tolerance(1e-9)", yf ~ x1 + x2 + offset(o),
     "logistic", c("x1", "x2"))
writeLines(out, "tests/scripts/stats/ologit_fits.do")
