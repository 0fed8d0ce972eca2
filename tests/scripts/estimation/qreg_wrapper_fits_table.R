#!/usr/bin/env Rscript
# Independent figures for the qreg command: coefficients from the quantreg
# package's simplex fit (rq, method "br"); the residual density f_r by the
# window rule the command uses (about sqrt(sum of weights) observations on
# either side of the quantile among the sorted residuals); standard errors
# from q(1-q)/f_r^2 (X'WX)^-1. Writes qreg_wrapper_fits.do beside this file:
#
#   Rscript tests/scripts/estimation/qreg_wrapper_fits_table.R
suppressMessages(library(quantreg))

n <- 60
i <- 1:n
d <- data.frame(x1 = (i * 7) %% 13, x2 = sin(i) * 2)
d$y <- 1 + 0.5 * d$x1 - 0.3 * d$x2 + 2 * sin(i * i * 0.37)
d$w <- 1 + i %% 3

sparsity <- function(r, w, q, k) {
  r[abs(r) < 1e-9] <- 0
  o <- order(r)
  r <- r[o]
  w <- w[o]
  m <- length(r)
  sumw <- sum(w)
  cw <- cumsum(w)
  j <- which(cw / sumw >= q - 1e-12)[1]
  above <- cw[j] - q * sumw
  below <- w[j] - above
  hw <- sqrt(sumw)
  j1 <- j
  while (j1 < m && !(r[j1] > 0 && hw <= above)) { j1 <- j1 + 1; above <- above + w[j1] }
  above <- min(above, hw)
  j2 <- j
  while (j2 > 1 && !(r[j2] < 0 && hw <= below)) { j2 <- j2 - 1; below <- below + w[j2] }
  below <- min(below, hw)
  ((below + above - k) / sumw) / (r[j1] - r[j2])
}

cases <- list(
  list(name = "median", line = "y x1 x2", regs = c("x1", "x2"), q = 0.5, wt = FALSE),
  list(name = "q25", line = "y x1, quantile(25)", regs = c("x1"), q = 0.25, wt = FALSE),
  list(name = "fweight q60", line = "y x1 x2 [fweight=w], quantile(.6)", regs = c("x1", "x2"),
       q = 0.6, wt = TRUE)
)

out <- c(
  "* qreg posts its results: coefficients against an independent simplex fit,",
  "* standard errors from the residual density that the same window rule gives",
  "* (qreg_wrapper_fits_table.R writes this file).",
  "clear",
  sprintf("set obs %d", n),
  "generate double x1 = mod(_n * 7, 13)",
  "generate double x2 = sin(_n) * 2",
  "generate double y = 1 + 0.5 * x1 - 0.3 * x2 + 2 * sin(_n * _n * 0.37)",
  "generate double w = 1 + mod(_n, 3)"
)
for (c in cases) {
  X <- cbind(as.matrix(d[, c$regs, drop = FALSE]), `_cons` = 1)
  w <- if (c$wt) d$w else rep(1, n)
  f <- rq.wfit(X, d$y, tau = c$q, weights = w, method = "br")
  b <- f$coefficients
  r <- d$y - X %*% b
  k <- ncol(X)
  fr <- sparsity(r, w, c$q, k)
  V <- c$q * (1 - c$q) / fr^2 * solve(t(X) %*% (w * X))
  se <- sqrt(diag(V))
  N <- sum(w)
  out <- c(out, sprintf("* %s", c$name), sprintf("quietly qreg %s", c$line),
           "assert e(cmd) == \"qreg\" & e(convcode) == 1",
           sprintf("assert e(N) == %d & e(df_r) == %d & e(df_m) == %d & e(q) == %.17g",
                   as.integer(N), as.integer(N - k), k - 1, c$q),
           sprintf("assert reldif(e(f_r), %.17g) < 1e-7", fr))
  nm <- c(c$regs, "_cons")
  for (j in seq_len(k)) {
    out <- c(out, sprintf("assert abs(_b[%s] - (%.17g)) < 1e-7", nm[j], b[j]),
             sprintf("assert reldif(_se[%s], %.17g) < 1e-6", nm[j], se[j]))
  }
}
here <- dirname(normalizePath(sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))))
writeLines(out, file.path(here, "qreg_wrapper_fits.do"))
