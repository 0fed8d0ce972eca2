# Independent figures for the post-fit options of `cox`: R's survival
# residuals (martingale, score, schoenfeld, scaledsch), the baseline
# functions at covariates 0 (basehaz, and survfit's direct survivor curve) and the robust variance, written into
# the do-file cox_postfit.do. Run once from the repository root:
#
#   Rscript tests/scripts/stats/cox_postfit_table.R
#
# Martingale and score residuals and the baseline functions are compared
# observation by observation. Schoenfeld residuals are compared through
# sums over the failures that do not depend on the order of tied failures
# (their time-weighted sum and their sum of squares).
library(survival)

n <- 40
i <- 1:n
t <- 1 + (7 * i) %% 17
d <- as.numeric((i %% 5) != 0)
x1 <- ((3 * i) %% 7) / 3
x2 <- ((5 * i) %% 11) / 4 - 1
g <- 1 + i %% 6
w <- 1 + i %% 3
ctl <- coxph.control(eps = 1e-13, iter.max = 100, toler.chol = 1e-14)
num <- function(x) formatC(x, digits = 17, format = "g")
out <- c(
  "* cox's post-fit variables and robust variance against R's survival",
  "* (cox_postfit_table.R writes this file); agreement to 1e-7 relative",
  "* (1e-9 absolute for values near zero).",
  sprintf("set obs %d", n),
  "generate t = 1 + mod(7*_n, 17)",
  "generate d = mod(_n, 5) != 0",
  "generate double x1 = mod(3*_n, 7) / 3",
  "generate double x2 = mod(5*_n, 11)/4 - 1",
  "generate g = 1 + mod(_n, 6)",
  "generate w = 1 + mod(_n, 3)",
  "generate double e = .",
  "program define near",
  "    args v",
  "    assert abs(`v' - e) <= 1e-7 * abs(e) + 1e-9 | (missing(`v') & missing(e))",
  "end"
)
by_obs <- function(var, values) {
  lines <- "quietly replace e = ."
  for (j in seq_along(values))
    if (!is.na(values[j])) lines <- c(lines, sprintf("quietly replace e = %s in %d", num(values[j]), j))
  out <<- c(out, lines, sprintf("near %s", var))
}
sums <- function(prefix, res, times) {
  for (j in 1:2) {
    out <<- c(out,
      sprintf("quietly summarize %s%d if d, meanonly", prefix, j),
      sprintf("assert reldif(r(sum), %s) < 1e-7 | abs(r(sum)) < 1e-9", num(sum(res[, j]))),
      sprintf("quietly generate double q = %s%d^2 if d", prefix, j),
      "quietly summarize q, meanonly",
      sprintf("assert reldif(r(sum), %s) < 1e-7", num(sum(res[, j]^2))),
      sprintf("quietly replace q = %s%d*t if d", prefix, j),
      "quietly summarize q, meanonly",
      sprintf("assert reldif(r(sum), %s) < 1e-7", num(sum(res[, j] * times))),
      "drop q")
  }
}
at_times <- function(sf, what) {
  sapply(t, function(tt) { k <- max(c(0, which(sf$time <= tt))); if (k == 0) 1 * (what == "surv") else sf[[what]][k] })
}

for (ties in c("breslow", "efron")) {
  f <- coxph(Surv(t, d) ~ x1 + x2, ties = ties, control = ctl)
  out <- c(out, paste("*", ties, "ties"),
           sprintf("quietly cox t x1 x2, dead(d) %s mgale(mg) esr(s*) schoenfeld(sc*) scaledsch(ss*) basechazard(H) basesurv(S)", ties))
  by_obs("mg", residuals(f, type = "martingale"))
  sr <- residuals(f, type = "score")
  by_obs("s1", sr[, 1])
  by_obs("s2", sr[, 2])
  sch <- residuals(f, type = "schoenfeld")
  sums("sc", sch, as.numeric(rownames(sch)))
  ssc <- residuals(f, type = "scaledsch")
  sums("ss", ssc, as.numeric(rownames(ssc)))
  sf <- survfit(f, newdata = data.frame(x1 = 0, x2 = 0), ctype = if (ties == "breslow") 1 else 2, stype = 1,
                censor = TRUE)
  # The cumulative hazard at covariates 0: basehaz() gives the Breslow
  # estimate after a Breslow fit and the Efron-corrected one after an Efron
  # fit.
  bh <- basehaz(f, centered = FALSE)
  by_obs("H", sapply(t, function(tt) { k <- max(c(0, which(bh$time <= tt))); if (k == 0) 0 else bh$hazard[k] }))
  # When everyone at risk fails the survivor factor is exactly 0; R's
  # iteration stops just above it.
  S <- at_times(sf, "surv")
  S[S < 1e-6] <- 0
  if (ties == "breslow") by_obs("S", S)
  out <- c(out, "drop mg s1 s2 sc1 sc2 ss1 ss2 H S")
}
# No covariates: the fit has no coefficients, its log likelihood is the
# one at the start, and the baseline functions are those of the sample.
for (ties in c("breslow", "efron")) {
  f <- coxph(Surv(t, d) ~ 1, ties = ties, control = ctl)
  out <- c(out, paste("* no covariates,", ties, "ties"),
           sprintf("quietly cox t, dead(d) %s mgale(mg) basechazard(H) basesurv(S)", ties),
           "assert colsof(e(b)) == 0 & e(df_m) == 0 & e(N) == 40",
           sprintf("assert reldif(e(ll), %s) < 1e-7", num(f$loglik[1])),
           "assert e(ll_0) == e(ll)")
  by_obs("mg", residuals(f, type = "martingale"))
  bh <- basehaz(f, centered = FALSE)
  by_obs("H", sapply(t, function(tt) { k <- max(c(0, which(bh$time <= tt))); if (k == 0) 0 else bh$hazard[k] }))
  sf <- survfit(f, ctype = if (ties == "breslow") 1 else 2, stype = 1, censor = TRUE)
  S <- at_times(sf, "surv")
  S[S < 1e-6] <- 0
  if (ties == "breslow") by_obs("S", S)
  out <- c(out, "drop mg H S")
}
# Robust variance without the finite-sample adjustment, with and without clusters.
f <- coxph(Surv(t, d) ~ x1 + x2, ties = "breslow", robust = TRUE, control = ctl)
out <- c(out, "* robust variance", "quietly cox t x1 x2, dead(d) robust noadjust",
         sprintf("assert reldif(_se[x1], %s) < 1e-7", num(sqrt(f$var[1, 1]))),
         sprintf("assert reldif(_se[x2], %s) < 1e-7", num(sqrt(f$var[2, 2]))),
         "matrix V = e(V)", "matrix M = e(V_modelbased)",
         sprintf("assert reldif(V[2,1], %s) < 1e-7", num(f$var[2, 1])),
         sprintf("assert reldif(M[1,1], %s) < 1e-7", num(f$naive.var[1, 1])),
         "assert \"`e(vcetype)'\" == \"Robust\" & \"`e(chi2type)'\" == \"Wald\"",
         "quietly cox t x1 x2, dead(d) robust",
         sprintf("assert reldif(_se[x1], %s) < 1e-7", num(sqrt(f$var[1, 1] * n / (n - 1)))))
f <- coxph(Surv(t, d) ~ x1 + x2 + cluster(g), ties = "breslow", control = ctl)
out <- c(out, "* clustered", "quietly cox t x1 x2, dead(d) cluster(g) noadjust",
         sprintf("assert reldif(_se[x1], %s) < 1e-7", num(sqrt(f$var[1, 1]))),
         sprintf("assert reldif(_se[x2], %s) < 1e-7", num(sqrt(f$var[2, 2]))),
         "assert e(N_clust) == 6")
f <- coxph(Surv(t, d) ~ x1 + x2, weights = w, ties = "breslow", robust = TRUE, control = ctl)
out <- c(out, "* probability weights", "quietly cox t x1 x2 [pweight=w], dead(d) noadjust",
         sprintf("assert reldif(_b[x1], %s) < 1e-7", num(coef(f)[1])),
         sprintf("assert reldif(_se[x1], %s) < 1e-7", num(sqrt(f$var[1, 1]))),
         sprintf("assert reldif(_se[x2], %s) < 1e-7", num(sqrt(f$var[2, 2]))),
         "assert \"`e(crittype)'\" == \"log pseudolikelihood\"")
writeLines(out, "tests/scripts/stats/cox_postfit.do")
