# Independent figures for the robust and clustered variances and the score
# variables of `_ologit` and `_oprobit`: R's MASS::polr on the same data,
# with the scores written out here from the model's probabilities and the
# sandwich V M V (times n/(n - 1) over observations or clusters). Writes
# ologit_robust.do; run once from the repository root:
#
#   Rscript tests/scripts/stats/ologit_robust_table.R
#
# polr's variance comes from a numerical Hessian, so standard errors are
# checked to 1e-5 relative; scores at the estimates to 1e-6.
library(MASS)

n <- 80
i <- 1:n
x1 <- ((3 * i) %% 7) / 3
x2 <- ((5 * i) %% 11) / 4 - 1
x3 <- sin(i * 0.7)
y <- 1 + (i * i) %% 3 + (x1 > 1) + (x3 > 0.5)
cl <- i %% 9
X <- cbind(x1, x2, x3)
out <- c(
  "* Robust and clustered variances and score variables of _ologit and",
  "* _oprobit against R's MASS::polr (ologit_robust_table.R writes this file).",
  sprintf("set obs %d", n),
  "generate double x1 = mod(3*_n, 7) / 3",
  "generate double x2 = mod(5*_n, 11)/4 - 1",
  "generate double x3 = sin(_n*0.7)",
  "generate y = 1 + mod(_n*_n, 3) + (x1 > 1) + (x3 > 0.5)",
  "generate cl = mod(_n, 9)")
for (method in c("logistic", "probit")) {
  cmd <- if (method == "logistic") "_ologit" else "_oprobit"
  Fd <- if (method == "logistic") plogis else pnorm
  fd <- if (method == "logistic") dlogis else dnorm
  m <- polr(factor(y) ~ x1 + x2 + x3, method = method, Hess = TRUE,
            control = list(reltol = 1e-14, maxit = 1000))
  b <- coef(m); z <- m$zeta; K <- length(z) + 1
  eta <- drop(X %*% b)
  yi <- as.integer(factor(y))
  zu <- c(z, Inf)[yi] - eta; zl <- c(-Inf, z)[yi] - eta
  p <- Fd(zu) - Fd(zl)
  S <- matrix(0, n, K)  # column 1: d ln p / d xb; columns 2..K: the cuts
  for (t in 1:n) {
    if (yi[t] < K) S[t, yi[t] + 1] <- fd(zu[t]) / p[t]
    if (yi[t] > 1) S[t, yi[t]] <- -fd(zl[t]) / p[t]
    S[t, 1] <- -sum(S[t, 2:K])
  }
  U <- cbind(S[, 1] * X, S[, 2:K])
  V <- vcov(m)
  rob <- V %*% crossprod(U) %*% V * n / (n - 1)
  Uc <- rowsum(U, cl)
  G <- nrow(Uc)
  clu <- V %*% crossprod(Uc) %*% V * G / (G - 1)
  names <- c("x1", "x2", "x3", paste0("_cut", 1:(K - 1)))
  out <- c(out, sprintf("* ordered %s", method),
           sprintf("quietly %s y x1 x2 x3, robust score(s*) tolerance(1e-10)", cmd),
           "assert \"`e(vce)'\" == \"robust\" & \"`e(vcetype)'\" == \"Robust\"",
           "assert \"`e(crittype)'\" == \"log pseudolikelihood\" & \"`e(chi2type)'\" == \"Wald\"",
           sprintf("assert \"`e(scorevars)'\" == \"%s\"", paste0("s", 1:K, collapse = " ")))
  for (j in seq_along(names))
    out <- c(out, sprintf("assert reldif(_se[%s], %.17g) < 1e-5", names[j], sqrt(rob[j, j])))
  for (t in c(1, 2, 7, 40)) for (q in 1:K)
    out <- c(out, sprintf("assert reldif(s%d[%d], %.17g) < 1e-6", q, t, S[t, q]))
  out <- c(out, sprintf("quietly %s y x1 x2 x3, cluster(cl) tolerance(1e-10)", cmd),
           "assert \"`e(vce)'\" == \"cluster\" & \"`e(clustvar)'\" == \"cl\" & e(N_clust) == 9")
  for (j in seq_along(names))
    out <- c(out, sprintf("assert reldif(_se[%s], %.17g) < 1e-5", names[j], sqrt(clu[j, j])))
  # pweights: the weighted fit with the weighted sandwich
  pw <- 1 + x1
  mw <- polr(factor(y) ~ x1 + x2 + x3, weights = pw, method = method, Hess = TRUE,
             control = list(reltol = 1e-14, maxit = 1000))
  bw <- coef(mw); zw <- mw$zeta
  eta <- drop(X %*% bw)
  zu <- c(zw, Inf)[yi] - eta; zl <- c(-Inf, zw)[yi] - eta
  p <- Fd(zu) - Fd(zl)
  Sw <- matrix(0, n, K)
  for (t in 1:n) {
    if (yi[t] < K) Sw[t, yi[t] + 1] <- fd(zu[t]) / p[t]
    if (yi[t] > 1) Sw[t, yi[t]] <- -fd(zl[t]) / p[t]
    Sw[t, 1] <- -sum(Sw[t, 2:K])
  }
  Uw <- pw * cbind(Sw[, 1] * X, Sw[, 2:K])
  Vw <- vcov(mw)
  pwv <- Vw %*% crossprod(Uw) %*% Vw * n / (n - 1)
  out <- c(out, sprintf("quietly %s y x1 x2 x3 [pweight=1+x1], tolerance(1e-10)", cmd),
           "assert \"`e(vcetype)'\" == \"Robust\"")
  for (j in seq_along(names))
    out <- c(out, sprintf("assert reldif(_b[%s], %.17g) < 1e-7", names[j], c(bw, zw)[j]),
             sprintf("assert reldif(_se[%s], %.17g) < 1e-5", names[j], sqrt(pwv[j, j])))
  out <- c(out, "drop s*")
}
writeLines(out, "tests/scripts/stats/ologit_robust.do")
