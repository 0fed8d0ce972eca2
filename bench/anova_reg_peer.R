# The peer of bench/anova_reg.do in R: lm() on y ~ a * b with a of 20 levels
# and b of 10 levels over 200,000 observations, then the sequential anova
# table and the type III tests (sum-to-zero contrasts, drop1). Three runs;
# prints the seconds of the fit and of the anova step of each run.
# Run: Rscript bench/anova_reg_peer.R
set.seed(20261218)
n <- 200000
a <- factor(1 + floor(runif(n) * 20))
b <- factor(1 + floor(runif(n) * 10))
y <- as.numeric(a) / 4 + as.numeric(b) / 3 + rnorm(n)
options(contrasts = c("contr.sum", "contr.poly"))
for (r in 1:3) {
  t0 <- proc.time()[["elapsed"]]
  fit <- lm(y ~ a * b)
  t1 <- proc.time()[["elapsed"]]
  seq <- anova(fit)
  t2 <- proc.time()[["elapsed"]]
  d3 <- drop1(fit, ~ ., test = "F")
  t3 <- proc.time()[["elapsed"]]
  cat(sprintf("run %d: lm %.2f s, anova (sequential) %.2f s, drop1 (type III) %.2f s\n",
              r, t1 - t0, t2 - t1, t3 - t2))
}
