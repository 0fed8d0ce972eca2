# The log likelihood, gradient and Hessian that opt_binary.do compares with,
# from R's binomial family (logit and probit links). Run once with Rscript.
y <- c(0, 1, 0, 1, 1); X <- cbind(1:5, 1); b <- c(0.5, -1)
for (link in c("logit", "probit")) {
  fam <- binomial(link); eta <- drop(X %*% b); p <- fam$linkinv(eta)
  ll <- sum(dbinom(y, 1, p, log = TRUE))
  mu <- fam$mu.eta(eta); s <- (y - p) * mu / (p * (1 - p))
  cat(link, "lnf", format(ll, digits = 15), "gradient", format(colSums(s * X), digits = 9), "\n")
  if (link == "logit") {
    H <- -t(X) %*% (p * (1 - p) * X)
    cat("hessian", format(as.vector(H), digits = 9), "\n")
  }
}
