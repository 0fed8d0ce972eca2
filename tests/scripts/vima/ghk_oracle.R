# Multivariate normal probabilities P(X < x), X ~ N(0, V), that ghk.do
# compares with: mvtnorm::pmvnorm with the Genz-Bretz integrator at a tight
# tolerance, printed as Vima statements (limits, variance, probability).
# Run once with Rscript.
library(mvtnorm)
set.seed(1)
lit <- function(m) {
  m <- as.matrix(m)
  paste0("(", paste(apply(m, 1, function(r) paste(trimws(formatC(r, digits = 17, format = "g")), collapse = ", ")), collapse = " \\ "), ")")
}
case <- function(i, x, V) {
  p <- pmvnorm(upper = x, sigma = V, algorithm = GenzBretz(maxpts = 1e7, abseps = 1e-10, releps = 0))
  x[is.infinite(x)] <- NA
  cat(sprintf("X%d = %s\nV%d = %s\nP%d = %s\n", i, gsub("NA", ".", lit(t(x))), i, lit(V), i, formatC(p[1], digits = 17, format = "g")))
}
case(1, c(0.5, 1), matrix(c(1, 0.5, 0.5, 2), 2))
case(2, c(1, 0, 2), matrix(c(1, 0.3, 0.2, 0.3, 1.5, -0.4, 0.2, -0.4, 1), 3))
case(3, c(0.2, 1, -0.5, 1.5), 0.6^abs(outer(1:4, 1:4, "-")) * outer(sqrt(1:4), sqrt(1:4)))
case(4, c(0.5, Inf, 1), matrix(c(1, 0.3, 0.5, 0.3, 2, 0.1, 0.5, 0.1, 1.5), 3))
case(5, c(-1, -0.5, 0, 0.5, 1), 0.5 * diag(5) + 0.5)
