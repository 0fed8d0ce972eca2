# Independent figures for `_XTLLCalc`, `_GetAdap` and `_GetRho`: the panel
# log likelihoods of the random-intercept families at fixed coefficients,
# by the plain 12-point Gauss-Hermite rule (statmod) and by integrate() of
# the panel integrand, and the grid search for rho. Writes xtllcalc.do.
# Run once from the repository root:
#
#   Rscript tests/scripts/stats/xtllcalc_table.R
suppressMessages({
  library(statmod)
  library(numDeriv)
})

i <- 1:200
id <- floor((i - 1) / 5) + 1
x <- ((37 * i) %% 17) / 8 - 1
p <- (((7919 * i) %% 997) + 0.5) / 997
y <- as.numeric(-0.3 + 0.8 * x + 0.9 * sin(2.3 * id) + log(p / (1 - p)) > 0)
cnt <- floor(exp(0.3 + 0.5 * x + 0.6 * sin(2.3 * id)) + 2 * p)
ylin <- 1 + 0.5 * x + 0.6 * sin(2.3 * id) + 2 * (p - 0.5)
cens <- 1 + (i %% 4)
lo <- ylin - 0.5
hi <- ylin + 0.5

# Log of one observation's likelihood at linear predictor z.
lterm <- function(fam, s, z, se) {
  switch(fam,
    logit = ifelse(y[s] != 0, plogis(z, log.p = TRUE), plogis(-z, log.p = TRUE)),
    probit = ifelse(y[s] != 0, pnorm(z, log.p = TRUE), pnorm(-z, log.p = TRUE)),
    cloglog = ifelse(y[s] != 0, log(-expm1(-exp(z))), -exp(z)),
    poisson = dpois(cnt[s], exp(z), log = TRUE),
    intreg = ifelse(cens[s] == 1, dnorm(lo[s], z, se, log = TRUE),
             ifelse(cens[s] == 2, pnorm((hi[s] - z) / se, log.p = TRUE),
             ifelse(cens[s] == 3, pnorm((lo[s] - z) / se, lower.tail = FALSE, log.p = TRUE),
                    log(pnorm((hi[s] - z) / se) - pnorm((lo[s] - z) / se))))))
}
# Per-panel log likelihoods: plain rule of nq points, or integrate().
panels <- function(fam, b, su, se, nq = 0) {
  gh <- if (nq > 0) gauss.quad(nq, "hermite") else NULL
  sapply(unique(id), function(g) {
    s <- id == g
    xb <- b[2] + b[1] * x[s]
    if (nq > 0) {
      L <- sum(sapply(seq_along(gh$nodes), function(k)
        gh$weights[k] * exp(sum(lterm(fam, s, xb + sqrt(2) * su * gh$nodes[k], se)))))
      log(L / sqrt(pi))
    } else {
      f <- function(u) sapply(u, function(uu) exp(sum(lterm(fam, s, xb + uu, se))) * dnorm(uu, 0, su))
      log(integrate(f, -Inf, Inf, rel.tol = 1e-13)$value)
    }
  })
}

num <- function(v) formatC(v, digits = 16, format = "g")
mrow <- function(v) paste(num(v), collapse = ", ")
out <- c(
  "* _XTLLCalc, _GetAdap and _GetRho against R (xtllcalc_table.R writes this",
  "* file): the plain 12-point rule against the same rule built with statmod,",
  "* the adaptive rule (30 points at _GetAdap's modes, 20 points with the",
  "* moment iteration) against integrate() of each panel's integrand; the",
  "* plain rule's gradient and negative Hessian against numDeriv's.",
  "set obs 200",
  "generate id = int((_n - 1)/5) + 1",
  "generate double x = mod(37*_n, 17)/8 - 1",
  "generate double p = (mod(7919*_n, 997) + 0.5)/997",
  "generate y = -0.3 + 0.8*x + 0.9*sin(2.3*id) + ln(p/(1 - p)) > 0",
  "generate cnt = floor(exp(0.3 + 0.5*x + 0.6*sin(2.3*id)) + 2*p)",
  "generate double ylin = 1 + 0.5*x + 0.6*sin(2.3*id) + 2*(p - 0.5)",
  "generate c = 1 + mod(_n, 4)",
  "generate double lo = ylin - 0.5",
  "generate double hi = ylin + 0.5",
  "generate one = 1",
  "generate double a = .",
  "generate double w = .",
  "generate double L = .",
  "generate double sh = .",
  "generate double mh = .",
  "_GetQuad, avar(a) wvar(w) quad(12)"
)
cases <- list(
  list(fam = "logit", dep = "y", b = c(1.2, -0.3), v = 1.5),
  list(fam = "probit", dep = "y", b = c(0.8, -0.1), v = 0.4),
  list(fam = "cloglog", dep = "y", b = c(0.9, -0.6), v = 0.2),
  list(fam = "poisson", dep = "cnt", b = c(0.4, 0.6), v = -3),
  list(fam = "intreg", dep = "lo hi", b = c(0.5, 1.0), v = c(0.6, 0.9))
)
for (cs in cases) {
  intreg <- cs$fam == "intreg"
  su <- if (intreg) cs$v[1] else sqrt(exp(cs$v))
  se <- if (intreg) cs$v[2] else 1
  pl <- panels(cs$fam, cs$b, su, se, 12)
  ex <- panels(cs$fam, cs$b, su, se, 0)
  bvec <- paste(c(cs$b, cs$v), collapse = ", ")
  # The gradient and Hessian of the plain-rule log likelihood in the
  # parameters (slope, constant, ln sigma_u^2; intreg: sigma_u, sigma_e) by
  # Richardson extrapolation.
  llq <- function(q) {
    s_u <- if (intreg) q[3] else sqrt(exp(q[3]))
    s_e <- if (intreg) q[4] else 1
    sum(panels(cs$fam, q[1:2], s_u, s_e, 12))
  }
  gr <- grad(llq, c(cs$b, cs$v))
  hs <- hessian(llq, c(cs$b, cs$v))
  extra <- if (intreg) " cvar(c)" else ""
  out <- c(out,
    paste0("* ", cs$fam),
    paste0("matrix b = (", bvec, ")"),
    paste0("capture drop xb"),
    paste0("generate double xb = ", cs$b[2], " + ", cs$b[1], "*x"),
    paste0("_XTLLCalc ", cs$dep, " x, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) ",
           cs$fam, extra, " avar(a) wvar(w) quad(12)"),
    paste0("assert reldif(L[200], ", num(sum(pl)), ") < 1e-10"),
    paste0("assert reldif(L[5], ", num(pl[1]), ") < 1e-10"),
    paste0("assert reldif(L[10], ", num(sum(pl[1:2])), ") < 1e-10"),
    "assert L[1] == 0 & L[4] == 0 & L[6] == 0",
    paste0("matrix W = (", mrow(gr), ")"),
    "assert mreldif(g, W) < 1e-8",
    paste0("matrix W = (", paste(apply(-hs, 1, mrow), collapse = " \\ "), ")"),
    "assert mreldif(H, W) < 1e-7",
    paste0("_GetAdap ", cs$dep, " x, shat(sh) hh(mh) ivar(id) b(b) ", cs$fam, extra),
    paste0("_XTLLCalc ", cs$dep, " x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) ",
           cs$fam, extra, " quad(30)"),
    paste0("assert reldif(L[200], ", num(sum(ex)), ") < 1e-8"),
    paste0("_XTLLCalc ", cs$dep, " x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) ",
           cs$fam, extra, " madapt quad(20)"),
    paste0("assert reldif(L[200], ", num(sum(ex)), ") < 1e-7")
  )
}

# The starting-rho search at pooled coefficients: rho = 0, 0.1, ... while the
# plain-rule likelihood rises.
b <- c(1.2, -0.3)
llr <- function(rho) sum(panels("logit", b, sqrt(rho / (1 - rho)), 1, 12))
rho <- 0
prev <- llr(0)
repeat {
  rho <- rho + 0.1
  cur <- llr(rho)
  if (cur <= prev || rho >= 0.75) break
  prev <- cur
}
rho <- max(rho - 0.1, 0.1)
out <- c(out,
  "* _GetRho at pooled logit coefficients",
  "capture drop xb",
  "matrix b = (1.2, -0.3, 99)",
  "matrix colnames b = x _cons lnsig2u",
  "_GetRho y x, w(one) b(b) rho(r) ivar(id) logit",
  paste0("assert reldif(scalar(r), ", num(log(rho / (1 - rho))), ") < 1e-12"),
  "assert b[1, 3] == scalar(r) & b[1, 1] == 1.2 & b[1, 2] == -0.3",
  "local names : colnames b",
  "assert \"`names'\" == \"c1 c2 c3\""
)
writeLines(out, "tests/scripts/stats/xtllcalc.do")
