# Independent figures for `cox`: R's survival::coxph fits of the same data,
# written into the do-file cox_fits.do with the data recipe and the expected
# coefficients, standard errors and log likelihoods. Run once from the
# repository root:
#
#   Rscript tests/scripts/stats/cox_fits_table.R
#
# R's "exact" ties are the exact partial likelihood; tt() is the counterpart
# of tvc() with texp(); frailty() at a fixed theta the gamma-frailty penalty.
library(survival)

n <- 60
i <- 1:n
t <- 1 + (7 * i) %% 23
d <- as.numeric((i %% 5) != 0)
x1 <- ((3 * i) %% 7) / 3
x2 <- ((5 * i) %% 11) / 4 - 1
s <- i %% 3
w <- 1 + i %% 3
o <- (i %% 4) / 10
t0 <- (i %% 3) * (t > 3)
id <- floor((i - 1) / 3) + 1
tid <- ((i - 1) %% 3) * 8 + 1 + (5 * i) %% 7
g <- 1 + i %% 3
tu <- i + (i %% 7) / 10  # distinct times: no ties

ctl <- coxph.control(eps = 1e-13, iter.max = 100, toler.chol = 1e-14)
out <- c(
  "* cox against R's survival::coxph on the same data (cox_fits_table.R",
  "* writes this file). Coefficients, standard errors and log likelihoods",
  "* agree to 1e-7 relative.",
  "set obs 60",
  "generate t = 1 + mod(7*_n, 23)",
  "generate d = mod(_n, 5) != 0",
  "generate double x1 = mod(3*_n, 7) / 3",
  "generate double x2 = mod(5*_n, 11)/4 - 1",
  "generate s = mod(_n, 3)",
  "generate w = 1 + mod(_n, 3)",
  "generate double o = mod(_n, 4) / 10",
  "generate t0 = mod(_n, 3) * (t > 3)",
  "generate id = int((_n - 1)/3) + 1",
  "generate tid = mod(_n - 1, 3)*8 + 1 + mod(5*_n, 7)",
  "generate g = 1 + mod(_n, 3)",
  "generate double tu = _n + mod(_n, 7)/10"
)
num <- function(x) formatC(x, digits = 17, format = "g")
emit <- function(label, cmd, fit, names, ties = NULL, ll = fit$loglik[2], ll0 = fit$loglik[1]) {
  b <- coef(fit)[seq_along(names)]
  se <- sqrt(diag(vcov(fit)))[seq_along(names)]
  lines <- c(paste("*", label), paste("quietly", cmd))
  lines <- c(lines, sprintf("assert reldif(e(ll), %s) < 1e-7", num(ll)))
  if (!is.null(ll0)) lines <- c(lines, sprintf("assert reldif(e(ll_0), %s) < 1e-7", num(ll0)))
  if (!is.null(ties)) lines <- c(lines, sprintf("assert \"`e(ties)'\" == \"%s\"", ties))
  for (j in seq_along(names)) {
    lines <- c(lines,
               sprintf("assert reldif(_b[%s], %s) < 1e-7", names[j], num(b[j])),
               sprintf("assert reldif(_se[%s], %s) < 1e-7", names[j], num(se[j])))
  }
  out <<- c(out, lines)
}

f <- coxph(Surv(t, d) ~ x1 + x2, ties = "breslow", control = ctl)
emit("Breslow ties", "cox t x1 x2, dead(d)", f, c("x1", "x2"), "breslow")
f <- coxph(Surv(t, d) ~ x1 + x2, ties = "efron", control = ctl)
emit("Efron ties", "cox t x1 x2, dead(d) efron", f, c("x1", "x2"), "efron")
f <- coxph(Surv(t, d) ~ x1 + x2 + strata(s), ties = "breslow", control = ctl)
emit("strata, Breslow", "cox t x1 x2, dead(d) strata(s)", f, c("x1", "x2"))
f <- coxph(Surv(t, d) ~ x1 + x2 + strata(s), ties = "efron", control = ctl)
emit("strata, Efron", "cox t x1 x2, dead(d) strata(s) efron", f, c("x1", "x2"))
f <- coxph(Surv(t, d) ~ x1 + x2, ties = "exact", control = ctl)
emit("exact partial likelihood", "cox t x1 x2, dead(d) exactp", f, c("x1", "x2"), "partial")
f <- coxph(Surv(t, d) ~ x1 + x2 + strata(s), ties = "exact", control = ctl)
emit("exact partial likelihood, strata", "cox t x1 x2, dead(d) strata(s) exactp", f, c("x1", "x2"))
f <- coxph(Surv(t0, t, d) ~ x1 + x2, ties = "breslow", control = ctl)
emit("entry times", "cox t x1 x2, dead(d) t0(t0)", f, c("x1", "x2"))
f <- coxph(Surv(t0, t, d) ~ x1 + x2 + strata(s), ties = "efron", control = ctl)
emit("entry times and strata, Efron", "cox t x1 x2, dead(d) t0(t0) strata(s) efron", f, c("x1", "x2"))
# id(): the entry time of a record is the previous record's exit.
prev <- c(0, head(tid, -1))
start <- ifelse((i - 1) %% 3 == 0, 0, prev)
f <- coxph(Surv(start, tid, d) ~ x1 + x2, ties = "breslow", control = ctl)
emit("implied entry times", "cox tid x1 x2, dead(d) id(id)", f, c("x1", "x2"))
f <- coxph(Surv(t, d) ~ x1 + x2, weights = w, ties = "breslow", control = ctl)
emit("frequency weights", "cox t x1 x2 [fweight=w], dead(d)", f, c("x1", "x2"))
f <- coxph(Surv(t, d) ~ x1 + x2 + offset(o), ties = "breslow", control = ctl)
emit("offset", "cox t x1 x2, dead(d) offset(o)", f, c("x1", "x2"))
f <- coxph(Surv(t, d) ~ x1 + tt(x2), tt = function(x, t, ...) x * t, ties = "breslow", control = ctl)
emit("time-varying covariate, texp the time", "cox t x1, dead(d) tvc(x2)", f,
     c("main:x1", "tvc:x2"))
f <- coxph(Surv(t, d) ~ x1 + tt(x2), tt = function(x, t, ...) x * log(t), ties = "breslow", control = ctl)
emit("time-varying covariate, texp(ln(t))", "cox t x1, dead(d) tvc(x2) texp(ln(t))", f,
     c("main:x1", "tvc:x2"))
f <- coxph(Surv(tu, d) ~ x1 + x2, ties = "efron", control = ctl)
emit("no tied failure times", "cox tu x1 x2, dead(d) efron", f, c("x1", "x2"), "none")
# Gamma frailty at a fixed theta: the penalized fit; the criterion is the
# penalized log likelihood.
f <- coxph(Surv(t, d) ~ x1 + x2 + frailty(g, distribution = "gamma", theta = 0.5, sparse = FALSE),
           ties = "breslow", control = ctl)
bf <- coef(f)
out <- c(out, "* gamma frailty, theta 0.5",
         "quietly cox t x1 x2, dead(d) theta(0.5) gampen(g)",
         "assert colsof(e(b)) == 5",
         sprintf("assert reldif(e(ll), %s) < 1e-7", num(f$history[[1]]$c.loglik)),
         sprintf("assert reldif(_b[x1], %s) < 1e-7", num(bf[1])),
         sprintf("assert reldif(_b[x2], %s) < 1e-7", num(bf[2])),
         sprintf("assert reldif(_b[__w_1], %s) < 1e-7", num(bf[3])),
         sprintf("assert reldif(_b[__w_2], %s) < 1e-7", num(bf[4])),
         sprintf("assert reldif(_b[__w_3], %s) < 1e-7", num(bf[5])))
writeLines(out, "tests/scripts/stats/cox_fits.do")
