# Independent Wald tests of coefficient contrasts for `_anovatest` after the
# current anova and manova: R's lm on the same unbalanced data with treatment
# contrasts (the first level as base, as the factor-variable columns have it),
# F = (Lb)' (L V L')^-1 (Lb) / q. For manova the covariance of the stacked
# coefficients is Sigma (x) (X'X)^-1 with Sigma = E / (N - k). Writes the
# do-file anova_coef_test.do with the data recipe and the expected r().
# Run once from the repository root:
#
#   Rscript tests/scripts/stats/anova_coef_test_table.R
n <- 60
i <- 1:n
d <- data.frame(a = factor((i %% 3) + 1), b = factor((floor(i / 3) %% 2) + 1))
an <- as.numeric(d$a); bn <- as.numeric(d$b)
d$c <- (i * 3) %% 7
d$y <- an + bn * 2 + ((i * 7) %% 11) / 3
d$y2 <- an - bn + ((i * 5) %% 13) / 4
keep <- (i %% 7) != 0
d <- d[keep, ]
num <- function(x) formatC(x, digits = 17, format = "g")
wald <- function(b, V, L, dfr) {
  r <- L %*% b
  q <- nrow(L)
  F <- as.numeric(t(r) %*% solve(L %*% V %*% t(L)) %*% r) / q
  c(F = F, df = q, p = pf(F, q, dfr, lower.tail = FALSE))
}
checks <- function(w, dfr) c(
  sprintf("assert reldif(r(F), %s) < 1e-9", num(w[["F"]])),
  sprintf("assert r(df) == %d & r(df_r) == %d", as.integer(w[["df"]]), as.integer(dfr)),
  sprintf("assert reldif(r(p), %s) < 1e-9", num(w[["p"]])))
# anova: y on a##b and c
m <- lm(y ~ a * b + c, data = d)
b <- coef(m); V <- vcov(m); dfr <- m$df.residual
L1 <- matrix(0, 1, length(b), dimnames = list(NULL, names(b)))
L1[1, "a2"] <- 1; L1[1, "a3"] <- -1
L2 <- L1
L2 <- rbind(L2, 0); L2[2, "a3:b2"] <- 1; L2[2, "c"] <- -2
# manova: y and y2 on a, b and c
X <- model.matrix(~ a + b + c, data = d)
Y <- cbind(y = d$y, y2 = d$y2)
B <- solve(crossprod(X), crossprod(X, Y))
R <- Y - X %*% B
dfm <- nrow(X) - ncol(X)
S <- crossprod(R) / dfm
Vm <- kronecker(S, solve(crossprod(X)))
bm <- c(B[, 1], B[, 2])
k <- ncol(X)
M <- matrix(0, 2, 2 * k)
M[1, which(colnames(X) == "a2")] <- 1; M[1, which(colnames(X) == "a3")] <- -1
M[2, k + which(colnames(X) == "a2")] <- 1; M[2, which(colnames(X) == "a3")] <- -1
out <- c(
  "* Coefficient tests through _anovatest after the current anova and manova",
  "* against R's lm on the same unbalanced data, written by",
  "* anova_coef_test_table.R, agreeing to 1e-9 relative",
  sprintf("set obs %d", n),
  "generate a = mod(_n, 3) + 1",
  "generate b = mod(floor(_n/3), 2) + 1",
  "generate c = mod(_n*3, 7)",
  "generate double y = a + b*2 + mod(_n*7, 11)/3",
  "generate double y2 = a - b + mod(_n*5, 13)/4",
  "drop if mod(_n, 7) == 0",
  "quietly _regress y i.a##i.b c",
  "quietly _reg_to_anova, buildit",
  "quietly _anovatest 2.a = 3.a",
  checks(wald(b, V, L1, dfr), dfr),
  "quietly _anovatest 3.a#2.b - 2*c = 0, accumulate",
  checks(wald(b, V, L2, dfr), dfr),
  "* the term tests still come first: a names the term, not a coefficient",
  "quietly _anovatest a",
  "assert r(df) == 2",
  "quietly _manova y y2 = i.a i.b c",
  "quietly _anovatest [y]2.a = [y]3.a",
  checks(wald(bm, Vm, M[1, , drop = FALSE], dfm), dfm),
  "quietly _anovatest [y2]2.a = [y]3.a, accumulate",
  checks(wald(bm, Vm, M, dfm), dfm),
  "* after manova only equations of coefficients are tested this way",
  "capture _anovatest [y]2.a",
  "assert _rc == 198",
  "capture _anovatest [y3]2.a = 0",
  "assert _rc == 111")
writeLines(out, "tests/scripts/stats/anova_coef_test.do")
