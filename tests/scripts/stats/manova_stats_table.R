# Independent multivariate tests for `_manova`: R's summary.manova with the
# four statistics on the same unbalanced data, written into the do-file
# manova_stats.do with the data recipe and the expected e() results. R's
# tests are sequential, so the rows compared are those that equal the partial
# tests of `_manova`: the last term of each model, a one-term model, and the
# overall model as the one-way manova on the cells. Run once from the
# repository root:
#
#   Rscript tests/scripts/stats/manova_stats_table.R
n <- 90
i <- 1:n
d <- data.frame(a = factor((i %% 3) + 1), b = factor((floor(i / 3) %% 3) + 1))
an <- as.numeric(d$a); bn <- as.numeric(d$b)
d$y1 <- an * 2 + bn + ((i * 7) %% 11) / 3
d$y2 <- an - bn * 0.5 + ((i * 5) %% 13) / 4
d$y3 <- sin(i) + bn * an / 4 + ((i * 3) %% 7) / 5
keep <- (i %% 7) != 0 & (i %% 11) != 0
d <- d[keep, ]
num <- function(x) formatC(x, digits = 17, format = "g")
tests <- c("Wilks", "Pillai", "Hotelling-Lawley", "Roy")
out <- c(
  "* _manova against R's summary.manova on the same unbalanced data, written",
  "* by manova_stats_table.R, agreeing to 1e-9 relative",
  sprintf("set obs %d", n),
  "generate a = mod(_n, 3) + 1",
  "generate b = mod(floor(_n/3), 3) + 1",
  "generate double y1 = a*2 + b + mod(_n*7, 11)/3",
  "generate double y2 = a - b*0.5 + mod(_n*5, 13)/4",
  "generate double y3 = sin(_n) + b*a/4 + mod(_n*3, 7)/5",
  "drop if mod(_n, 7) == 0 | mod(_n, 11) == 0",
  "generate cell = (a - 1)*3 + b"
)
# One block of asserts: row `row` of the R summary of fit against e(stat_<suffix>).
check <- function(fit, row, suffix, dfterm) {
  lines <- c()
  for (t in seq_along(tests)) {
    s <- summary(fit, test = tests[t])$stats
    r <- t
    lines <- c(lines,
      sprintf("assert reldif(el(e(stat_%s), %d, 1), %s) < 1e-9", suffix, r, num(s[row, 2])),
      sprintf("assert reldif(el(e(stat_%s), %d, 2), %s) < 1e-9", suffix, r, num(s[row, 3])),
      sprintf("assert el(e(stat_%s), %d, 3) == %s", suffix, r, num(s[row, 4])),
      sprintf("assert reldif(el(e(stat_%s), %d, 4), %s) < 1e-9", suffix, r, num(s[row, 5])),
      sprintf("assert reldif(el(e(stat_%s), %d, 5), %s) < 1e-9", suffix, r, num(s[row, 6])))
  }
  if (!is.null(dfterm)) lines <- c(lines, sprintf("assert e(df_%s) == %d", suffix, dfterm))
  lines
}
Y2 <- cbind(d$y1, d$y2)
Y3 <- cbind(d$y1, d$y2, d$y3)
# Full factorial, two responses: the interaction (last term) and the model.
f1 <- manova(Y2 ~ a * b, data = d)
cellf <- factor(interaction(d$a, d$b, drop = TRUE))
f1m <- manova(Y2 ~ cellf)
out <- c(out, "quietly _manova y1 y2 = i.a i.b i.a#i.b",
         sprintf("assert e(N) == %d", nrow(d)),
         sprintf("assert e(df_r) == %d", f1$df.residual),
         check(f1, 3, "3", 4), check(f1m, 1, "m", NULL))
# Additive model, three responses: b is the last term.
f2 <- manova(Y3 ~ a + b, data = d)
out <- c(out, "quietly _manova y1 y2 y3 = i.a i.b", check(f2, 2, "2", 2))
# One-term model on the cells, three responses; a continuous covariate last.
d$x <- sin(seq_len(nrow(d)) * 0.7) * 3  # made after the drop, as the do-file does
f3 <- manova(Y3 ~ cellf)
out <- c(out, "quietly _manova y1 y2 y3 = i.cell", check(f3, 1, "1", 8), check(f3, 1, "m", NULL))
f4 <- manova(Y2 ~ b + x, data = d)
out <- c(out, "generate double x = sin(_n*0.7) * 3",
         "quietly _manova y1 y2 = i.b c.x", check(f4, 2, "2", 1))
# Residual cross products.
E <- crossprod(residuals(f1))
out <- c(out, "quietly _manova y1 y2 = i.a i.b i.a#i.b",
         sprintf("assert reldif(el(e(E), 1, 1), %s) < 1e-9", num(E[1, 1])),
         sprintf("assert reldif(el(e(E), 2, 1), %s) < 1e-9", num(E[2, 1])),
         sprintf("assert reldif(el(e(E), 2, 2), %s) < 1e-9", num(E[2, 2])))
# An error term: a tested against c nested in a, with sum-to-zero contrasts
# (the partial hypotheses), through R's own multivariate statistics.
d$c <- factor(seq_len(nrow(d)) %% 4)
X <- model.matrix(~ a + a:c, data = d, contrasts.arg = list(a = "contr.sum", c = "contr.sum"))
B <- solve(crossprod(X), crossprod(X, Y2))
XtXi <- solve(crossprod(X))
sscp <- function(cols) {
  L <- diag(ncol(X))[cols, , drop = FALSE]
  LB <- L %*% B
  t(LB) %*% solve(L %*% XtXi %*% t(L)) %*% LB
}
cn <- colnames(X)
Ha <- sscp(grep("^a[0-9]+$", cn))
Hca <- sscp(grep(":", cn))
ev <- Re(eigen(solve(Hca) %*% Ha)$values)
fns <- list(stats:::Wilks, stats:::Pillai, stats:::HL, stats:::Roy)
q2 <- length(grep(":", cn))
lines <- c("generate c = mod(_n, 4)", "quietly _manova y1 y2 = i.a / i.c|i.a /",
           sprintf("assert e(df_2) == %d", q2), "assert e(errorterm_1) == \"c|a\"")
for (t in 1:4) {
  r <- fns[[t]](ev, 2, q2)
  stat <- if (t == 4) max(ev) else r[1]
  lines <- c(lines,
    sprintf("assert reldif(el(e(stat_1), %d, 1), %s) < 1e-9", t, num(stat)),
    sprintf("assert reldif(el(e(stat_1), %d, 2), %s) < 1e-9", t, num(r[2])),
    sprintf("assert el(e(stat_1), %d, 3) == %s", t, num(r[3])),
    sprintf("assert reldif(el(e(stat_1), %d, 4), %s) < 1e-9", t, num(r[4])))
}
out <- c(out, lines)
# Partial (type III) tests of the main effects of the unbalanced full
# factorial, from sum-to-zero contrasts against the residual SSCP; and bare
# names, which the factor-variable term list reads as continuous, so that
# `a b a#b` is a + b + a:b with numeric main effects (the interaction then
# has 3 df and the partial test of a drops its column alone).
X <- model.matrix(~ a * b, data = d, contrasts.arg = list(a = "contr.sum", b = "contr.sum"))
B <- solve(crossprod(X), crossprod(X, Y2))
XtXi <- solve(crossprod(X))
Eres <- crossprod(Y2 - X %*% B)
dfr <- nrow(d) - ncol(X)
cn <- colnames(X)
mvrows <- function(ev, q, suffix, t) {
  r <- fns[[t]](ev, q, dfr)
  stat <- if (t == 4) max(ev) else r[1]
  c(sprintf("assert reldif(el(e(stat_%s), %d, 1), %s) < 1e-9", suffix, t, num(stat)),
    sprintf("assert reldif(el(e(stat_%s), %d, 2), %s) < 1e-9", suffix, t, num(r[2])),
    sprintf("assert el(e(stat_%s), %d, 3) == %s", suffix, t, num(r[3])),
    sprintf("assert reldif(el(e(stat_%s), %d, 4), %s) < 1e-9", suffix, t, num(r[4])))
}
lines <- "quietly _manova y1 y2 = i.a i.b i.a#i.b"
for (term in c("a", "b")) {
  cols <- grep(sprintf("^%s[0-9]+$", term), cn)
  ev <- Re(eigen(solve(Eres) %*% sscp(cols))$values)
  for (t in 1:4) lines <- c(lines, mvrows(ev, length(cols), if (term == "a") "1" else "2", t))
}
an <- as.numeric(as.character(d$a)); bn <- as.numeric(as.character(d$b))
fbare <- manova(Y2 ~ an + bn + a:b, data = d)
# the cells kept are those of the fit: the base cell 1,1 and, for collinearity,
# the last two (3,2 and 3,3) are left out
cellcol <- function(i, j) as.numeric(an == i & bn == j)
Xb <- cbind(1, an, bn, cellcol(1, 2), cellcol(1, 3), cellcol(2, 1), cellcol(2, 2),
            cellcol(2, 3), cellcol(3, 1))
Eb <- crossprod(lm.fit(Xb, Y2)$residuals)
Ea <- crossprod(lm.fit(Xb[, -2], Y2)$residuals)
lines <- c(lines, "quietly _manova y1 y2 = a b a#b", "assert e(df_1) == 1",
           check(fbare, 3, "3", 6),
           sprintf("assert reldif(el(e(stat_1), 1, 1), %s) < 1e-9", num(det(Eb) / det(Ea))))
out <- c(out, lines)
# Tests after manova: transformed responses against R's manova of the
# transformed responses (the interaction is the last term there too).
Tm <- rbind(c(1, -1, 0), c(2, 0.5, 0))
Yt <- Y3 %*% t(Tm)
f5 <- manova(Yt ~ a * b, data = d)
chk <- check(f5, 3, "3", NULL)
chk <- gsub("e\\(stat_3\\)", "r(stat)", chk)
out <- c(out, "quietly _manova y1 y2 y3 = i.a i.b i.a#i.b",
         "matrix T = (1, -1, 0 \\ 2, .5, 0)",
         "quietly _manovatest a#b, ytransform(T)", chk,
         "assert r(df) == 4", "assert r(df_r) == 62", "assert rowsof(r(H)) == 2",
         "* the term test repeats the fit's own test of the term",
         "quietly _manovatest a#b", "matrix D = r(stat) - e(stat_3)",
         "assert abs(D[1,1]) + abs(D[2,2]) + abs(D[3,5]) + abs(D[4,4]) < 1e-12")
# Frequency weights: the same as the rows repeated, with b = 3 left out by if.
d$w <- 1 + (seq_len(nrow(d)) %% 3)
dw <- d[rep(seq_len(nrow(d)), d$w), ]
dw <- dw[dw$b != "3", ]
dw$b <- droplevels(dw$b)
f6 <- manova(cbind(y1, y2) ~ a + b, data = dw)
out <- c(out, "generate w = 1 + mod(_n, 3)",
         "quietly _manova y1 y2 = i.a i.b [fw=w] if b != 3",
         sprintf("assert e(N) == %d", nrow(dw)), check(f6, 2, "2", 1))
writeLines(out, "tests/scripts/stats/manova_stats.do")
