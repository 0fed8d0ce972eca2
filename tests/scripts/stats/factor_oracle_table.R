# Independent figures for factor_cmd8: R's factanal for the maximum-likelihood
# fits, and R's eigen on the correlation matrix for the principal methods
# (principal factors and their iterated form written from their definitions).
# Writes factor_oracle.do (the do-file checks r() against them) and
# tests/unit/stats/factor_ml_table.inc (uniquenesses for the engine's unit test).
# Run once from the repository root:
#
#   Rscript tests/scripts/stats/factor_oracle_table.R
n <- 120
i <- 1:n
f1 <- sin(i * 0.7) * 1.3
f2 <- cos(i * 1.3)
X <- cbind(
  x1 = f1 + 0.6 * sin(i * 2.1),
  x2 = f1 + 0.5 * f2 + 0.7 * cos(i * 3.7),
  x3 = 0.8 * f1 + 0.8 * sin(i * 5.3 + 1),
  x4 = f2 + 0.6 * cos(i * 0.37 + 2),
  x5 = 0.7 * f2 - 0.3 * f1 + 0.9 * sin(i * 1.9 + 0.5),
  x6 = 0.5 * f1 + 0.5 * f2 + 0.8 * cos(i * 4.1 + 1.5))
R <- cor(X)
d <- ncol(X)
num <- function(x) formatC(x, digits = 17, format = "g")
out <- c(
  "* factor_cmd8 against R (factor_oracle_table.R writes this file):",
  "* factanal for ml, eigen for the principal methods.",
  sprintf("set obs %d", n),
  "generate double f1 = sin(_n*0.7)*1.3",
  "generate double f2 = cos(_n*1.3)",
  "generate double x1 = f1 + 0.6*sin(_n*2.1)",
  "generate double x2 = f1 + 0.5*f2 + 0.7*cos(_n*3.7)",
  "generate double x3 = 0.8*f1 + 0.8*sin(_n*5.3+1)",
  "generate double x4 = f2 + 0.6*cos(_n*0.37+2)",
  "generate double x5 = 0.7*f2 - 0.3*f1 + 0.9*sin(_n*1.9+0.5)",
  "generate double x6 = 0.5*f1 + 0.5*f2 + 0.8*cos(_n*4.1+1.5)")
lambdas <- function(ev, tol) {
  k <- min(length(ev), 13)
  sprintf("assert reldif(r(lambda%d), %s) < %s", 1:k, num(ev[1:k]), tol)
}
check <- function(cmd, ev, kf, tol, extra = character()) {
  out <<- c(out, paste("quietly", cmd), sprintf("assert r(N) == %d", n),
            sprintf("assert r(k_f) == %d", kf), lambdas(ev, tol), extra)
}

# Principal components and principal component factors.
e <- eigen(R, symmetric = TRUE)$values
check("factor_cmd8 x1-x6, pc", e, d, "1e-9")
check("factor_cmd8 x1-x6, pcf", e, sum(e > 1), "1e-9")
check("factor_cmd8 x1-x6, pcf mineigen(0.4)", e, sum(e > 0.4), "1e-9")

# Principal factors from the squared multiple correlations; iterated
# principal factors reload the diagonal with the new communalities.
principal <- function(k, passes) {
  psi <- 1 / diag(solve(R))
  pass <- 0
  repeat {
    Rr <- R
    diag(Rr) <- 1 - psi
    E <- eigen(Rr, symmetric = TRUE)
    kept <- min(k, sum(E$values > 5e-6))
    L <- E$vectors[, 1:kept, drop = FALSE] %*% diag(sqrt(E$values[1:kept]), kept)
    h <- rowSums(L^2)
    change <- sum((1 - psi - h)^2)
    psi <- 1 - h
    pass <- pass + 1
    if (passes >= 0 && pass > passes) break
    if (passes < 0 && change <= 1e-8) break
  }
  list(ev = E$values, kept = kept)
}
p <- principal(d, 0)
check("factor_cmd8 x1-x6, pf", p$ev, p$kept, "1e-9")
p <- principal(d, 0)
check("factor_cmd8 x1-x6, ipf citerate(0)", p$ev, p$kept, "1e-9")
p <- principal(d, 3)
check("factor_cmd8 x1-x6, ipf citerate(3)", p$ev, p$kept, "1e-9")
p <- principal(2, -1)
check("factor_cmd8 x1-x6, ipf factors(2)", p$ev, p$kept, "1e-7")

# Maximum likelihood: the fit to a tight tolerance; the tests from the
# formulas with N (not N - 1).
ll0 <- n / 2 * log(det(R))
uniq <- list()
for (k in 1:2) {
  fa <- factanal(covmat = R, factors = k, n.obs = n, rotation = "none",
                 control = list(lower = 1e-4, opt = list(factr = 1, pgtol = 0, maxit = 10000)))
  uniq[[k]] <- fa$uniquenesses
  ll <- -n / 2 * fa$criteria[["objective"]]
  ev <- colSums(fa$loadings^2)
  chi2_1 <- 2 * (-(n - (2 * d + 5) / 6 - 2 * k / 3) * ll / n)
  df_1 <- ((d - k)^2 - k - d) %/% 2
  check(sprintf("factor_cmd8 x1-x6, ml factors(%d) nolog tolerance(1e-9) nrtolerance(1e-13)", k),
        ev, k, "1e-6",
        c(sprintf("assert reldif(r(ll), %s) < 1e-7", num(ll)),
          sprintf("assert reldif(r(ll_0), %s) < 1e-12", num(ll0)),
          sprintf("assert reldif(r(chi2_0), %s) < 1e-9", num(2 * (ll - ll0))),
          sprintf("assert r(df_0) == %d", d * k),
          sprintf("assert reldif(r(chi2_1), %s) < 1e-7", num(chi2_1)),
          sprintf("assert r(df_1) == %d", df_1)))
}
writeLines(out, "tests/scripts/stats/factor_oracle.do")

inc <- c("// Written by tests/scripts/stats/factor_oracle_table.R: the correlation",
         "// matrix of its data, and factanal's uniquenesses for 1 and 2 factors.",
         sprintf("constexpr int kFacN = %d;", n), sprintf("constexpr int kFacD = %d;", d),
         "const double kFacR[] = {", paste0("    ", num(t(R)), ","), "};")
for (k in 1:2)
  inc <- c(inc, sprintf("const double kFacPsi%d[] = {", k), paste0("    ", num(uniq[[k]]), ","), "};")
writeLines(inc, "tests/unit/stats/factor_ml_table.inc")
