# Independent figures for the statistics of two-way tabulate: R's
# chisq.test (no continuity correction), fisher.test and cor(method =
# "kendall") on the expanded data; the likelihood-ratio chi2, Cramer's V,
# gamma and the asymptotic standard errors from their defining sums over
# pairs of cells. Writes tab_stats.do. Run once from the repository root:
#
#   Rscript tests/scripts/stats/tab_stats_table.R
num <- function(x) formatC(x, digits = 17, format = "g")
tables <- list(
  list(name = "3x3", m = matrix(c(12, 5, 3, 4, 10, 6, 2, 3, 15), 3, byrow = TRUE)),
  list(name = "2x2", m = matrix(c(8, 2, 1, 5), 2, byrow = TRUE)),
  list(name = "4x5", m = matrix(c(3, 0, 1, 4, 1, 2, 3, 1, 0, 4, 1, 2, 5, 2, 1, 0, 1, 2, 4, 5), 4, byrow = TRUE)),
  list(name = "2x3", m = matrix(c(25, 14, 31, 9, 22, 17), 2, byrow = TRUE))
)
pairsums <- function(m) {
  r <- nrow(m); c <- ncol(m); A <- D <- m * 0
  for (i in 1:r) for (j in 1:c) for (k in 1:r) for (l in 1:c) {
    if ((k < i && l < j) || (k > i && l > j)) A[i, j] <- A[i, j] + m[k, l]
    if ((k < i && l > j) || (k > i && l < j)) D[i, j] <- D[i, j] + m[k, l]
  }
  list(A = A, D = D, P = sum(m * A), Q = sum(m * D))
}
out <- c("* Statistics of two-way tabulate against R (written by tab_stats_table.R):",
         "* closed forms to 1e-12 relative, Fisher's exact test to 1e-9")
for (t in tables) {
  m <- t$m; r <- nrow(m); c <- ncol(m); N <- sum(m)
  E <- outer(rowSums(m), colSums(m)) / N
  X2 <- unname(suppressWarnings(chisq.test(m, correct = FALSE))$statistic)
  G2 <- 2 * sum(ifelse(m > 0, m * log(m / E), 0))
  df <- (r - 1) * (c - 1)
  V <- if (r == 2 && c == 2) (m[1, 1] * m[2, 2] - m[1, 2] * m[2, 1]) / sqrt(prod(rowSums(m)) * prod(colSums(m)))
       else sqrt(X2 / N / (min(r, c) - 1))
  s <- pairsums(m)
  gam <- (s$P - s$Q) / (s$P + s$Q)
  ase_g <- 4 * sqrt(sum(m * (s$Q * s$A - s$P * s$D)^2)) / (s$P + s$Q)^2
  rows <- rep(row(m), m); cols <- rep(col(m), m)
  taub <- cor(rows, cols, method = "kendall")
  wr <- N^2 - sum(rowSums(m)^2); wc <- N^2 - sum(colSums(m)^2); w <- sqrt(wr * wc)
  v <- outer(rowSums(m) * wc, colSums(m) * wr, "+")
  ase_t <- sqrt(sum(m * (2 * w * (s$A - s$D) + taub * v)^2) - N^3 * taub^2 * (wr + wc)^2) / (wr * wc)
  fe <- fisher.test(m, workspace = 2e7)$p.value
  out <- c(out, "", paste0("* table ", t$name), "clear", sprintf("set obs %d", r * c),
           sprintf("generate a = floor((_n - 1) / %d) + 1", c),
           sprintf("generate b = mod(_n - 1, %d) + 1", c),
           "generate w = .")
  for (i in 1:r) for (j in 1:c) out <- c(out, sprintf("replace w = %d in %d", m[i, j], (i - 1) * c + j))
  out <- c(out, sprintf("quietly tabulate a b [fweight=w], all %s", if (r * c > 9) "exact(1000)" else "exact"),
           sprintf("assert r(N) == %d & r(r) == %d & r(c) == %d", N, r, c),
           sprintf("assert reldif(r(chi2), %s) < 1e-12", num(X2)),
           sprintf("assert reldif(r(p), %s) < 1e-12", num(pchisq(X2, df, lower.tail = FALSE))),
           sprintf("assert reldif(r(chi2_lr), %s) < 1e-12", num(G2)),
           sprintf("assert reldif(r(p_lr), %s) < 1e-12", num(pchisq(G2, df, lower.tail = FALSE))),
           sprintf("assert reldif(r(CramersV), %s) < 1e-12", num(V)),
           sprintf("assert reldif(r(gamma), %s) < 1e-12", num(gam)),
           sprintf("assert reldif(r(ase_gam), %s) < 1e-12", num(ase_g)),
           sprintf("assert reldif(r(taub), %s) < 1e-12", num(taub)),
           sprintf("assert reldif(r(ase_taub), %s) < 1e-12", num(ase_t)),
           sprintf("assert reldif(r(p_exact), %s) < 1e-9", num(fe)))
  if (r == 2 && c == 2) {
    p1 <- if (m[1, 1] > E[1, 1]) fisher.test(m, alternative = "greater")$p.value
          else fisher.test(m, alternative = "less")$p.value
    out <- c(out, sprintf("assert reldif(r(p1_exact), %s) < 1e-9", num(p1)))
  }
}
writeLines(out, "tests/scripts/stats/tab_stats.do")
