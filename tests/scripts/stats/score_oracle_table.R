# Independent figures for score_cmd8: regression and Bartlett scoring
# coefficients of the two-factor maximum-likelihood solution (factanal's
# uniquenesses, the loadings Psi^1/2 W (theta - 1)^1/2 with each eigenvector
# signed to a nonnegative sum) and of its varimax rotation (R's varimax).
# Writes score_oracle.do, which rebuilds each expected score from the
# coefficients and R's means and standard deviations and compares it with the
# command's. Run once from the repository root:
#
#   Rscript tests/scripts/stats/score_oracle_table.R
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
k <- 2
fa <- factanal(covmat = R, factors = k, n.obs = n, rotation = "none",
               control = list(lower = 1e-4, opt = list(factr = 1, pgtol = 0, maxit = 10000)))
psi <- fa$uniquenesses
E <- eigen(diag(1 / sqrt(psi)) %*% R %*% diag(1 / sqrt(psi)), symmetric = TRUE)
W <- E$vectors[, 1:k]
W <- W %*% diag(ifelse(colSums(W) < 0, -1, 1))
Lambda <- diag(sqrt(psi)) %*% W %*% diag(sqrt(E$values[1:k] - 1))
Lrot <- unclass(varimax(Lambda, normalize = TRUE, eps = 1e-15)$loadings)
Rinv <- solve(R)
regression <- Rinv %*% Lambda
bartlett <- diag(1 / psi) %*% Lambda %*% solve(t(Lambda) %*% diag(1 / psi) %*% Lambda)
rotated <- Rinv %*% Lrot
# Variances of the regression scores: B' diag(sqrt(1 - psi^2)) B.
scov <- t(regression) %*% diag(sqrt(1 - psi^2)) %*% regression

num <- function(x) formatC(x, digits = 17, format = "g")
out <- c("* score_cmd8 against R (score_oracle_table.R writes this file).",
         sprintf("set obs %d", n),
         "generate double f1 = sin(_n*0.7)*1.3",
         "generate double f2 = cos(_n*1.3)",
         "generate double x1 = f1 + 0.6*sin(_n*2.1)",
         "generate double x2 = f1 + 0.5*f2 + 0.7*cos(_n*3.7)",
         "generate double x3 = 0.8*f1 + 0.8*sin(_n*5.3+1)",
         "generate double x4 = f2 + 0.6*cos(_n*0.37+2)",
         "generate double x5 = 0.7*f2 - 0.3*f1 + 0.9*sin(_n*1.9+0.5)",
         "generate double x6 = 0.5*f1 + 0.5*f2 + 0.8*cos(_n*4.1+1.5)")
for (j in 1:6)
  out <- c(out, sprintf("generate double z%d = (x%d - (%s)) / %s", j, j, num(mean(X[, j])), num(sd(X[, j]))))
check <- function(cmd, B, extra = character()) {
  out <<- c(out, "capture drop s1 s2 e1 e2", paste("quietly", cmd), extra)
  for (q in 1:ncol(B)) {
    terms <- paste(sprintf("(%s)*z%d", num(B[, q]), 1:6), collapse = " + ")
    out <<- c(out, sprintf("generate double e%d = %s", q, terms),
              sprintf("assert abs(s%d - e%d) < 1e-6", q, q))
  }
}
out <- c(out, "quietly factor_cmd8 x1-x6, ml factors(2) nolog tolerance(1e-9) nrtolerance(1e-13)")
check("score_cmd8 s1 s2", regression,
      sprintf("assert abs(_result(%d) - (%s)) < 1e-6", 3:4, num(diag(scov))))
check("score_cmd8 s1 s2, bartlett", bartlett)
out <- c(out, "quietly rotate_cmd8, varimax horst")
check("score_cmd8 s1 s2", rotated)
check("score_cmd8 s1 s2, norotate", regression)
writeLines(out, "tests/scripts/stats/score_oracle.do")
