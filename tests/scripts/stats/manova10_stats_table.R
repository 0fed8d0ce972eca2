# Independent multivariate tests for `_manova10` and `_manovatest10`: R's
# summary.manova with the four statistics on unbalanced data, written into
# the do-file manova10_stats.do with the data recipe and the expected
# results. R's tests are sequential, so the rows compared are those that
# equal the partial tests: the last term of a model and a one-term model.
# Factor values 0, 1, 2 (not all above 0) and a continuous covariate take the
# version-10 paths of level numbering and continuous cells. Run once from the
# repository root:
#
#   Rscript tests/scripts/stats/manova10_stats_table.R
n <- 84
i <- 1:n
d <- data.frame(a = factor(i %% 3), b = factor((floor(i / 3) %% 2) + 1))
an <- i %% 3; bn <- (floor(i / 3) %% 2) + 1
d$x <- ((i * 5) %% 9) / 2
d$y1 <- an * 2 + bn + d$x + ((i * 7) %% 11) / 3
d$y2 <- an - bn * 0.5 + ((i * 5) %% 13) / 4
d$y3 <- cos(i) + bn * an / 4 - d$x / 3 + ((i * 3) %% 7) / 5
keep <- (i %% 5) != 0 & (i %% 13) != 0
d <- d[keep, ]
num <- function(x) formatC(x, digits = 17, format = "g")
tests <- c("Wilks", "Pillai", "Hotelling-Lawley", "Roy")
out <- c(
  "* _manova10 and _manovatest10 against R's summary.manova on the same",
  "* unbalanced data, written by manova10_stats_table.R, agreeing to 1e-9 relative",
  sprintf("set obs %d", n),
  "generate a = mod(_n, 3)",
  "generate b = mod(floor(_n/3), 2) + 1",
  "generate double x = mod(_n*5, 9)/2",
  "generate double y1 = a*2 + b + x + mod(_n*7, 11)/3",
  "generate double y2 = a - b*0.5 + mod(_n*5, 13)/4",
  "generate double y3 = cos(_n) + b*a/4 - x/3 + mod(_n*3, 7)/5",
  "drop if mod(_n, 5) == 0 | mod(_n, 13) == 0"
)
# Row `row` of the R summary of fit against the matrix `target`.
check <- function(fit, row, target) {
  lines <- c()
  for (t in seq_along(tests)) {
    s <- summary(fit, test = tests[t])$stats
    lines <- c(lines,
      sprintf("assert reldif(el(%s, %d, 1), %s) < 1e-9", target, t, num(s[row, 2])),
      sprintf("assert reldif(el(%s, %d, 2), %s) < 1e-9", target, t, num(s[row, 3])),
      sprintf("assert el(%s, %d, 3) == %s", target, t, num(s[row, 4])),
      sprintf("assert reldif(el(%s, %d, 4), %s) < 1e-9", target, t, num(s[row, 5])),
      sprintf("assert reldif(el(%s, %d, 5), %s) < 1e-9", target, t, num(s[row, 6])))
  }
  lines
}
Y3 <- cbind(d$y1, d$y2, d$y3)
# Full factorial: the interaction is the last term; the residual SSCP.
f1 <- manova(Y3 ~ a * b, data = d)
E <- crossprod(residuals(f1))
out <- c(out, "quietly _manova10 y1 y2 y3 = a b a*b",
         sprintf("assert e(N) == %d", nrow(d)),
         sprintf("assert e(df_r) == %d", f1$df.residual),
         "assert e(df_3) == 2", check(f1, 3, "e(stat_3)"),
         sprintf("assert reldif(el(e(E), 1, 1), %s) < 1e-9", num(E[1, 1])),
         sprintf("assert reldif(el(e(E), 3, 2), %s) < 1e-9", num(E[3, 2])),
         sprintf("assert reldif(el(e(E), 3, 3), %s) < 1e-9", num(E[3, 3])),
         "* the term test after the fit repeats the fit's own test",
         "quietly _manovatest10 b*a", check(f1, 3, "r(stat)"),
         "assert r(df) == 2")
# One-term model: the term and the overall model are R's one test.
f2 <- manova(Y3 ~ a, data = d)
out <- c(out, "quietly _manova10 y1 y2 y3 = a", check(f2, 1, "e(stat_1)"), check(f2, 1, "e(stat_m)"))
# A continuous covariate after a factor.
f3 <- manova(cbind(d$y1, d$y2) ~ a + x, data = d)
out <- c(out, "quietly _manova10 y1 y2 = a x, continuous(x)", check(f3, 2, "e(stat_2)"),
         "assert e(df_2) == 1")
# A constraint matrix: level 0 against level 1 of a in the model a + x,
# the same as R's test of the first treatment contrast when a is coded with
# level 1 as the base.
d$a1 <- relevel(d$a, ref = "1")
f4 <- manova(cbind(d$y1, d$y2) ~ x + a1, data = d)
X <- model.matrix(f4)
B <- coef(f4)
L <- matrix(0, 1, ncol(X)); L[1, which(colnames(X) == "a10")] <- 1
LB <- L %*% B
H <- t(LB) %*% solve(L %*% solve(crossprod(X)) %*% t(L)) %*% LB
Er <- crossprod(residuals(f4))
ev <- Re(eigen(solve(Er) %*% H)$values)
r <- stats:::Wilks(ev, 1, f4$df.residual)
out <- c(out, "matrix C = (0, 1, -1, 0, 0)", "quietly _manovatest10, test(C)",
         sprintf("assert reldif(el(r(stat), 1, 1), %s) < 1e-9", num(r[1])),
         sprintf("assert reldif(el(r(stat), 1, 2), %s) < 1e-9", num(r[2])),
         sprintf("assert reldif(el(r(H), 1, 1), %s) < 1e-9", num(H[1, 1])),
         sprintf("assert reldif(el(r(H), 2, 1), %s) < 1e-9", num(H[2, 1])))
writeLines(out, "tests/scripts/stats/manova10_stats.do")
