# Contrast matrices that contrastmat.do compares with, printed as Vima
# matrix literals. Polynomial contrasts come from R's contr.poly and from a
# weighted QR decomposition of the Vandermonde matrix (an orthonormal basis
# under the weights w/W, scaled by w/W into contrasts of the level means, the
# sign fixed so each polynomial is positive at the largest value); Helmert
# contrasts from contr.helmert; the weighted grand-mean and Helmert rows are
# built by hand from their definitions. Run once with Rscript.
lit <- function(name, m) {
  rows <- apply(m, 1, function(r) paste(trimws(formatC(r, digits = 17, format = "g")), collapse = ", "))
  cat(name, " = (", paste(rows, collapse = " \\ "), ")\n", sep = "")
}
wpoly <- function(x, w) {
  m <- length(x); s <- w / sum(w)
  Q <- qr.Q(qr(sqrt(s) * outer(x, 0:(m - 1), "^")))
  P <- Q / sqrt(s)
  P <- sweep(P, 2, sign(P[m, ]), "*")
  t(P[, -1, drop = FALSE] * s)
}
for (n in 3:5) lit(paste0("q", n), t(contr.poly(n)) / sqrt(n))
lit("p4", t(contr.poly(4, scores = c(1, 2, 4, 8))) / 2)
lit("pw4", wpoly(c(1, 2, 4, 8), c(1, 2, 3, 4)))
lit("qw4", wpoly(1:4, c(2, 1, 1, 3)))
# Reverse Helmert is R's Helmert coding with each column scaled to +1 at its
# level; Helmert runs the levels the other way.
H <- contr.helmert(4); J <- t(sweep(H, 2, 1:3, "/"))
lit("j4", J)
lit("h4", J[3:1, 4:1])
w <- c(1, 2, 3, 4)
gw <- t(sapply(2:4, function(i) { r <- -w / sum(w); r[i] <- 1 - w[i] / sum(w); r }))
lit("gw4", gw)
hw <- t(sapply(1:3, function(i) { r <- rep(0, 4); k <- (i + 1):4; r[k] <- -w[k] / sum(w[k]); r[i] <- 1; r }))
lit("hw4", hw)
jw <- t(sapply(2:4, function(i) { r <- rep(0, 4); k <- 1:(i - 1); r[k] <- -w[k] / sum(w[k]); r[i] <- 1; r }))
lit("jw4", jw)
