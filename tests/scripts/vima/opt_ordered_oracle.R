# Log likelihoods of the ordered logit and probit (MASS::polr) and the
# multinomial logit (nnet::multinom) on the fixture of opt_ordered.do: at
# each fit's maximum (unweighted and weighted) and at fixed parameters
# (maxit = 0 returns the log likelihood at the start values). polr's
# coefficients come first, then its cutpoints; multinom prints per outcome
# (intercept, x1, x2). Run once with Rscript; the figures are in opt_ordered.do.
suppressMessages({library(MASS); library(nnet)})
x1 <- c(0.5,-1.2,0.3,1.8,-0.7,2.1,-1.5,0.9,0.0,1.1,-0.4,1.6,-2.0,0.7,0.2,-0.9,1.4,-0.1,0.8,-1.1)
x2 <- c(1,0,0,1,1,0,1,0,1,1,0,0,1,0,1,0,1,1,0,0)
y  <- c(2,5,2,7,5,7,2,5,5,7,2,7,2,5,7,2,7,5,2,5)
w  <- c(1,2,1,1,3,1,2,1,1,2,1,1,2,1,1,3,1,1,2,1)
f <- factor(y)
for (m in c("logistic","probit")) {
  fit <- polr(f ~ x1 + x2, method = m)
  cat(m, "mle", format(c(coef(fit), fit$zeta), digits=17), "ll", format(as.numeric(logLik(fit)), digits=17), "\n")
  fitw <- polr(f ~ x1 + x2, weights = w, method = m)
  cat(m, "wmle", format(c(coef(fitw), fitw$zeta), digits=17), "ll", format(as.numeric(logLik(fitw)), digits=17), "\n")
  fx <- polr(f ~ x1 + x2, method = m, start = c(0.3, -0.4, -0.5, 0.6), control = list(maxit = 0))
  cat(m, "fixed", format(c(coef(fx), fx$zeta), digits=17), "ll", format(as.numeric(logLik(fx)), digits=17), "\n")
}
fit <- multinom(f ~ x1 + x2, trace = FALSE, reltol = 1e-14, maxit = 1000)
cat("mlogit mle", format(as.vector(t(coef(fit))), digits=17), "ll", format(as.numeric(logLik(fit)), digits=17), "\n")
fitw <- multinom(f ~ x1 + x2, weights = w, trace = FALSE, reltol = 1e-14, maxit = 1000)
cat("mlogit wmle", format(as.vector(t(coef(fitw))), digits=17), "ll", format(as.numeric(logLik(fitw)), digits=17), "\n")
fx <- multinom(f ~ x1 + x2, trace = FALSE, Wts = c(0, 0, 0, 0, 0, 0.5, -1, 0.2, 0, -0.3, 0.8, 0.4), maxit = 0)
cat("mlogit fixed", format(as.vector(t(coef(fx))), digits=17), "ll", format(as.numeric(logLik(fx)), digits=17), "\n")
