# Independent figures for `correlate`: R's cor, cov and cov.wt on the same
# data, written into the do-file correlate_values.do with the data recipe
# and the expected r() results. Run once from the repository root:
#
#   Rscript tests/scripts/stats/correlate_values_table.R
n <- 25
i <- 1:n
x1 <- ((3 * i) %% 7) / 3
x2 <- sin(i * 0.9) * 4
x3 <- (i %% 5) - 2 + x1 / 2
w <- 1 + i %% 4
num <- function(x) formatC(x, digits = 17, format = "g")
X <- cbind(x1, x2, x3)
out <- c(
  "* correlate against R's cor, cov and cov.wt on the same data",
  "* (correlate_values_table.R writes this file); agreement to 1e-12.",
  sprintf("set obs %d", n),
  "generate double x1 = mod(3*_n, 7) / 3",
  "generate double x2 = sin(_n*0.9) * 4",
  "generate double x3 = mod(_n, 5) - 2 + x1/2",
  "generate w = 1 + mod(_n, 4)"
)
check <- function(cmd, M, N, cov) {
  lines <- c(paste("quietly", cmd), sprintf("assert r(N) == %s", num(N)), "matrix C = r(C)")
  if (cov) {
    lines <- c(lines, sprintf("assert reldif(r(Var_1), %s) < 1e-12", num(M[1, 1])),
               sprintf("assert reldif(r(Var_2), %s) < 1e-12", num(M[2, 2])),
               sprintf("assert reldif(r(cov_12), %s) < 1e-12", num(M[2, 1])))
  } else {
    lines <- c(lines, sprintf("assert reldif(r(rho), %s) < 1e-12", num(M[2, 1])))
  }
  for (a in 1:3) for (b in 1:a)
    lines <- c(lines, sprintf("assert reldif(C[%d,%d], %s) < 1e-12", a, b, num(M[a, b])))
  out <<- c(out, lines)
}
check("correlate x1 x2 x3", cor(X), n, FALSE)
check("correlate x1 x2 x3, covariance", cov(X), n, TRUE)
# Frequency weights: the data with every row repeated w times.
E <- X[rep(1:n, w), ]
check("correlate x1 x2 x3 [fweight=w]", cor(E), sum(w), FALSE)
check("correlate x1 x2 x3 [fweight=w], covariance", cov(E), sum(w), TRUE)
# Analytic weights: correlations are those of the weighted moments.
check("correlate x1 x2 x3 [aweight=w]", cov.wt(X, wt = w / sum(w), cor = TRUE)$cor, n, FALSE)
writeLines(out, "tests/scripts/stats/correlate_values.do")
