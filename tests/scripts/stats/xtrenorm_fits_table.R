# Independent figures for `_XTRENORM`: lme4's glmer with 25-point adaptive
# quadrature (logit, probit, cloglog, Poisson) and lmer(REML = FALSE) (the
# Gaussian model) on a 40-panel fixture, and a plain (non-adaptive)
# 8-point Gauss-Hermite likelihood maximised here with statmod's rule, which
# is what the command's default computes. Writes xtrenorm_fits.do with the
# data recipe and the expected figures. Run once from the repository root:
#
#   Rscript tests/scripts/stats/xtrenorm_fits_table.R
suppressMessages({
  library(lme4)
  library(statmod)
})

i <- 1:200
id <- floor((i - 1) / 5) + 1
x <- ((37 * i) %% 17) / 8 - 1
p <- (((7919 * i) %% 997) + 0.5) / 997
y <- as.numeric(-0.3 + 0.8 * x + 0.9 * sin(2.3 * id) + log(p / (1 - p)) > 0)
cnt <- floor(exp(0.3 + 0.5 * x + 0.6 * sin(2.3 * id)) + 2 * p)
ylin <- 1 + 0.5 * x + 0.6 * sin(2.3 * id) + 2 * (p - 0.5)
d <- data.frame(id = factor(id), x, y, cnt, ylin)

num <- function(v) formatC(v, digits = 15, format = "g")
out <- c(
  "* _XTRENORM against lme4 (glmer with nAGQ = 25, lmer with REML = FALSE) and",
  "* against a plain 8-point Gauss-Hermite likelihood maximised in R with",
  "* statmod's rule (xtrenorm_fits_table.R writes this file). With 100 points",
  "* the log likelihood agrees with lme4 to 1e-4 (30 or 60 plain points are",
  "* not enough for this fixture's large sigma_u); the 8-point default agrees",
  "* with R's own 8-point figure to 1e-7. glmer's Poisson log likelihood",
  "* leaves out the sum of lngamma(y + 1), so the Poisson figure is R's",
  "* integrate() of the panel integrand at glmer's estimates.",
  "set obs 200",
  "generate id = int((_n - 1)/5) + 1",
  "generate double x = mod(37*_n, 17)/8 - 1",
  "generate double p = (mod(7919*_n, 997) + 0.5)/997",
  "generate y = -0.3 + 0.8*x + 0.9*sin(2.3*id) + ln(p/(1 - p)) > 0",
  "generate cnt = floor(exp(0.3 + 0.5*x + 0.6*sin(2.3*id)) + 2*p)",
  "generate double ylin = 1 + 0.5*x + 0.6*sin(2.3*id) + 2*(p - 0.5)",
  "generate one = 1",
  "summarize y, meanonly",
  paste0("assert r(sum) == ", sum(y)),
  "summarize cnt, meanonly",
  paste0("assert r(sum) == ", sum(cnt))
)

# The plain rule: ln L_i = ln(sum_k w_k prod_t F(xb + sqrt(2) sigma_u x_k) / sqrt(pi)).
plain_ll <- function(par, fam, nq = 8) {
  gh <- gauss.quad(nq, "hermite")
  b <- par[1:2]
  su <- sqrt(exp(par[3]))
  xb <- b[2] + b[1] * x
  tot <- 0
  for (g in unique(id)) {
    s <- id == g
    L <- 0
    for (k in seq_along(gh$nodes)) {
      z <- xb[s] + sqrt(2) * su * gh$nodes[k]
      lt <- switch(fam,
        logit = ifelse(y[s] != 0, plogis(z, log.p = TRUE), plogis(-z, log.p = TRUE)),
        probit = ifelse(y[s] != 0, pnorm(z, log.p = TRUE), pnorm(-z, log.p = TRUE)),
        cloglog = ifelse(y[s] != 0, log(-expm1(-exp(z))), -exp(z)),
        poisson = dpois(cnt[s], exp(z), log = TRUE))
      L <- L + gh$weights[k] * exp(sum(lt))
    }
    tot <- tot + log(L / sqrt(pi))
  }
  tot
}

# The Poisson panel likelihood by adaptive numerical integration.
integrated_ll <- function(par) {
  tot <- 0
  for (g in unique(id)) {
    s <- id == g
    f <- function(u) sapply(u, function(uu)
      exp(sum(dpois(cnt[s], exp(par[2] + par[1] * x[s] + uu), log = TRUE))) * dnorm(uu, 0, sqrt(exp(par[3]))))
    tot <- tot + log(integrate(f, -Inf, Inf, rel.tol = 1e-12)$value)
  }
  tot
}

fits <- list(
  list(fam = "logit", opt = "logit", dep = "y", link = binomial(link = "logit")),
  list(fam = "probit", opt = "probit", dep = "y", link = binomial(link = "probit")),
  list(fam = "cloglog", opt = "cloglog", dep = "y", link = binomial(link = "cloglog")),
  list(fam = "poisson", opt = "poisson", dep = "cnt", link = poisson())
)
for (f in fits) {
  m <- glmer(as.formula(paste(f$dep, "~ x + (1 | id)")), data = d, family = f$link, nAGQ = 25,
             control = glmerControl(optimizer = "bobyqa", optCtrl = list(maxfun = 1e5)))
  su <- as.data.frame(VarCorr(m))$sdcor[1]
  est <- c(fixef(m)[2], fixef(m)[1], log(su^2))
  ll_ref <- if (f$fam == "poisson") integrated_ll(est) else as.numeric(logLik(m))
  # The plain 100-point rule must reproduce the reference at lme4's estimates.
  stopifnot(abs(plain_ll(est, f$fam, 100) - ll_ref) < 1e-5)
  pl <- optim(c(fixef(m)[2], fixef(m)[1], log(su^2)), function(q) -plain_ll(q, f$fam),
              method = "BFGS", control = list(reltol = 1e-15, maxit = 1000))
  out <- c(out,
    paste0("* ", f$fam, ": 100 points against glmer(nAGQ = 25)"),
    "matrix b0 = (0, 0, 0)",
    paste0("_XTRENORM ", f$dep, " x, i(id) w(one) b(b0) ", f$opt, " quad(100) nolog tolerance(1e-8)"),
    paste0("assert abs(e(ll) - (", num(ll_ref), ")) < 1e-4"),
    paste0("assert abs(_b[x] - (", num(fixef(m)[2]), ")) < 1e-3"),
    paste0("assert abs(_b[_cons] - (", num(fixef(m)[1]), ")) < 1e-3"),
    paste0("assert abs(sqrt(exp(_b[_atanrho])) - ", num(su), ") < 1e-3"),
    paste0("assert e(N) == 200 & e(cmd) == \"", switch(f$fam, logit = "xtlogit", probit = "xtprobit",
           cloglog = "xtclog", poisson = "xtpoiss"), "\""),
    paste0("* ", f$fam, ": the 8-point default against the same rule in R"),
    paste0("_XTRENORM ", f$dep, " x, i(id) w(one) b(b0) ", f$opt, " nolog tolerance(1e-8)"),
    paste0("assert abs(e(ll) - (", num(-pl$value), ")) < 1e-7"),
    paste0("assert abs(_b[x] - (", num(pl$par[1]), ")) < 1e-4"),
    paste0("assert abs(_b[_atanrho] - (", num(pl$par[3]), ")) < 1e-4"),
    # the variance: the inverse of R's numerical Hessian of -ln L at its optimum
    paste0("matrix W = (", paste(apply(solve(optimHess(pl$par, function(q) -plain_ll(q, f$fam))), 1,
           function(r) paste(num(r), collapse = ", ")), collapse = " \\ "), ")"),
    "assert mreldif(e(V), W) < 1e-5"
  )
}

# The Gaussian panel log likelihood in closed form, sigmas through their absolute values.
gauss_nll <- function(q) {
  su <- abs(q[3]); se <- abs(q[4]); tot <- 0
  for (g in unique(id)) {
    s <- id == g; e <- ylin[s] - q[2] - q[1] * x[s]; T <- sum(s)
    tot <- tot + log(1 + T * su^2 / se^2) + (sum(e^2) - sum(e)^2 * su^2 / (se^2 + T * su^2)) / se^2 +
      T * log(2 * pi * se^2)
  }
  tot / 2
}

m <- lmer(ylin ~ x + (1 | id), data = d, REML = FALSE)
vc <- as.data.frame(VarCorr(m))$sdcor
out <- c(out,
  "* the Gaussian model in closed form against lmer(REML = FALSE)",
  "matrix b0 = (0, 0, 1, 1)",
  "_XTRENORM ylin x, i(id) w(one) b(b0) regress nolog tolerance(1e-9)",
  paste0("assert reldif(e(ll), ", num(as.numeric(logLik(m))), ") < 1e-8"),
  paste0("assert reldif(_b[x], ", num(fixef(m)[2]), ") < 1e-5"),
  paste0("assert reldif(_b[_cons], ", num(fixef(m)[1]), ") < 1e-5"),
  paste0("assert reldif(abs(_b[_lnsigu]), ", num(vc[1]), ") < 1e-5"),
  paste0("assert reldif(abs(_b[_lnsige]), ", num(vc[2]), ") < 1e-5"),
  # the variance at the closed-form optimum, by R's numerical Hessian, with
  # the sigmas at the signs the fit took
  paste0("matrix W = (", paste(apply(solve(optimHess(c(fixef(m)[2], fixef(m)[1], vc), gauss_nll)), 1,
         function(r) paste(num(r), collapse = ", ")), collapse = " \\ "), ")"),
  "matrix S = diag((1, 1, sign(_b[_lnsigu]), sign(_b[_lnsige])))",
  "assert mreldif(e(V), S * W * S) < 1e-5",
  "assert e(cmd) == \"xtreg\" & e(depvar) == \"ylin\""
)
writeLines(out, "tests/scripts/stats/xtrenorm_fits.do")
