# Independent figures for the outcome probabilities that predict gives after
# ologit and oprobit: R's MASS::polr fitted to the same data, its
# probabilities predict(type = "probs") at observations of the sample, and at
# two observations far outside it (x1 = 12 and x1 = -12, y missing) the
# probabilities of the model from R's own tail functions, so that a
# probability of 1e-30 is known to its last digits. Writes ologit_predict.do;
# run once from the repository root:
#
#   Rscript tests/scripts/stats/ologit_predict_table.R
#
# The fits agree to about 1e-7 relative, so probabilities in the sample are
# checked to 1e-6 absolute, the far ones (whose logarithm moves by xb times
# the coefficients' differences) to 1e-4 relative.
library(MASS)

n <- 80
i <- 1:n
d <- data.frame(x1 = ((3 * i) %% 7) / 3, x2 = ((5 * i) %% 11) / 4 - 1, x3 = sin(i * 0.7),
                o = (i %% 4) / 10)
d$y <- factor(1 + (i * i) %% 3 + (d$x1 > 1) + (d$x3 > 0.5))
far <- data.frame(x1 = c(12, -12), x2 = c(0, 0), x3 = c(0, 0), o = c(0.3, 0.3))
shown <- seq(1, n, by = 8)
num <- function(x) trimws(formatC(x, digits = 17, format = "g"))

out <- c(
  "* predict after ologit and oprobit: the outcome probabilities against R's",
  "* MASS::polr (ologit_predict_table.R writes this file). Rows: observation,",
  "* then the probabilities of outcomes 1 to 4; observations 81 and 82 lie far",
  "* outside the sample, where the probabilities of the far outcomes are tiny.",
  "set obs 82",
  "generate double x1 = mod(3*_n, 7) / 3",
  "generate double x2 = mod(5*_n, 11)/4 - 1",
  "generate double x3 = sin(_n*0.7)",
  "generate y = 1 + mod(_n*_n, 3) + (x1 > 1) + (x3 > 0.5)",
  "generate double o = mod(_n, 4) / 10",
  "replace x1 = cond(_n == 81, 12, -12) in 81/82",
  "replace x2 = 0 in 81/82",
  "replace x3 = 0 in 81/82",
  "replace o = 0.3 in 81/82",
  "replace y = . in 81/82",
  "tempname P",
  "program define check_probs",
  "\targs P",
  "\tforvalues r = 1/`=rowsof(`P')' {",
  "\t\tlocal i = `P'[`r', 1]",
  "\t\tforvalues j = 1/4 {",
  "\t\t\tlocal want = `P'[`r', `j' + 1]",
  "\t\t\tif `i' <= 80 assert abs(p`j'[`i'] - `want') < 1e-6",
  "\t\t\telse assert abs(p`j'[`i'] / `want' - 1) < 1e-4",
  "\t\t}",
  "\t}",
  "end"
)

# Probabilities of the model far out, each from the side where it is small.
tail_probs <- function(eta, zeta, method) {
  cdf <- if (method == "logistic") plogis else pnorm
  K <- length(zeta) + 1
  sapply(1:K, function(j) {
    lo <- if (j == 1) -Inf else zeta[j - 1]
    hi <- if (j == K) Inf else zeta[j]
    if (eta > lo) cdf(hi - eta) - cdf(lo - eta)
    else cdf(lo - eta, lower.tail = FALSE) - cdf(hi - eta, lower.tail = FALSE)
  })
}

case <- function(label, cmd, form, method, offset, pred_opts) {
  f <- polr(form, data = d[1:n, ], method = method,
            control = list(reltol = 1e-15, maxit = 2000))
  beta <- coef(f)
  X <- as.matrix(d[shown, names(beta), drop = FALSE])
  Xf <- as.matrix(far[, names(beta), drop = FALSE])
  off <- if (offset) d$o[shown] else 0
  offf <- if (offset) far$o else 0
  cdf <- if (method == "logistic") plogis else pnorm
  cum <- function(eta) sapply(f$zeta, function(z) cdf(z - eta))
  P <- t(apply(cbind(X %*% beta + off), 1, function(e) diff(c(0, cum(e), 1))))
  Pf <- t(sapply(as.vector(Xf %*% beta + offf), tail_probs, zeta = f$zeta, method = method))
  if (!grepl("offset", deparse(form))) stopifnot(max(abs(P - predict(f, d[shown, ], type = "probs"))) < 1e-12)
  rows <- rbind(cbind(shown, P), cbind(c(81, 82), Pf))
  mat <- paste(apply(rows, 1, function(r) paste(num(r), collapse = ", ")), collapse = " \\ ")
  out <<- c(out, paste("*", label), paste("quietly", cmd),
            sprintf("predict double p1 p2 p3 p4%s", pred_opts),
            sprintf("matrix `P' = (%s)", mat), "check_probs `P'", "drop p1-p4")
}
case("ordered logit", "ologit y x1 x2 x3, tolerance(1e-9)", y ~ x1 + x2 + x3, "logistic",
     FALSE, "")
case("ordered probit", "oprobit y x1 x2 x3, tolerance(1e-9)", y ~ x1 + x2 + x3, "probit",
     FALSE, "")
case("ordered logit with an offset", "ologit y x1 x2, offset(o) tolerance(1e-9)",
     y ~ x1 + x2 + offset(o), "logistic", TRUE, "")
case("the same without the offset", "ologit y x1 x2, offset(o) tolerance(1e-9)",
     y ~ x1 + x2 + offset(o), "logistic", FALSE, ", nooffset")
writeLines(out, "tests/scripts/stats/ologit_predict.do")
