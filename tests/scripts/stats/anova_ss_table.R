# Independent sums of squares for `_reg_to_anova`: R's drop1 with sum-to-zero
# contrasts (partial, type III) and anova (sequential) on the same unbalanced
# data, written into the do-file anova_ss.do with the data recipe and the
# expected e() results. Run once from the repository root:
#
#   Rscript tests/scripts/stats/anova_ss_table.R
options(contrasts = c("contr.sum", "contr.poly"))
n <- 90
i <- 1:n
d <- data.frame(
  a = factor((i %% 3) + 1),
  b = factor((floor(i / 3) %% 3) + 1),
  c = factor((floor(i / 9) %% 2) + 1),
  x = sin(i * 0.7) * 3
)
d$y <- as.numeric(d$a) * 2 + as.numeric(d$b) * as.numeric(d$c) + ((i * 7) %% 11) / 3 + d$x / 2
keep <- (i %% 7) != 0 & (i %% 11) != 0
d <- d[keep, ]
num <- function(x) formatC(x, digits = 17, format = "g")
out <- c(
  "* _reg_to_anova against R's drop1 (sum-to-zero contrasts) and anova on",
  "* the same unbalanced data, written by anova_ss_table.R, agreeing to 1e-9 relative",
  sprintf("set obs %d", n),
  "generate a = mod(_n, 3) + 1",
  "generate b = mod(floor(_n/3), 3) + 1",
  "generate c = mod(floor(_n/9), 2) + 1",
  "generate double x = sin(_n*0.7) * 3",
  "generate double y = a*2 + b*c + mod(_n*7, 11)/3 + x/2",
  "drop if mod(_n, 7) == 0 | mod(_n, 11) == 0",
  "generate w = 1 + mod(_n, 3)"
)
d$w <- 1 + (seq_len(nrow(d)) %% 3)
# One model: its regression varlist, the R formula, and the R term names in
# the order _reg_to_anova posts them.
check <- function(varlist, formula, terms, data = d, wt = NULL) {
  data$.wt <- if (is.null(wt)) 1 else wt
  fit <- lm(formula, data = data, weights = .wt)
  seq <- anova(fit)
  part <- drop1(fit, . ~ ., test = "F")
  lines <- c(sprintf("quietly _regress y %s", varlist), "quietly _reg_to_anova, buildit",
             sprintf("assert e(N) == %d", nrow(data)))
  for (k in seq_along(terms)) {
    t <- terms[k]
    lines <- c(lines,
               sprintf("assert e(df_%d) == %d", k, part[t, "Df"]),
               sprintf("assert reldif(e(ss_%d), %s) < 1e-9", k, num(part[t, "Sum of Sq"])),
               sprintf("assert reldif(e(F_%d), %s) < 1e-9", k, num(part[t, "F value"])))
  }
  lines <- c(lines, "quietly _reg_to_anova, sequential", "assert e(sstype) == \"partial\"")
  lines <- c(lines, sprintf("assert reldif(e(ss_1), %s) < 1e-9", num(part[terms[1], "Sum of Sq"])))
  lines <- c(lines, sprintf("quietly _regress y %s", varlist), "quietly _reg_to_anova, buildit sequential",
             "assert e(sstype) == \"sequential\"")
  for (k in seq_along(terms)) {
    t <- terms[k]
    lines <- c(lines,
               sprintf("assert e(df_%d) == %d", k, seq[t, "Df"]),
               sprintf("assert reldif(e(ss_%d), %s) < 1e-9", k, num(seq[t, "Sum Sq"])),
               sprintf("assert reldif(e(F_%d), %s) < 1e-9", k, num(seq[t, "F value"])))
  }
  out <<- c(out, lines)
}
check("i.a##i.b", y ~ a * b, c("a", "b", "a:b"))
check("i.b i.a c.x", y ~ b + a + x, c("b", "a", "x"))
check("i.a i.b i.c i.a#i.b i.a#i.c i.b#i.c i.a#i.b#i.c", y ~ a * b * c,
      c("a", "b", "c", "a:b", "a:c", "b:c", "a:b:c"))
# Joint tests of several terms after anova: the rise in the residual sum of
# squares when the terms' sum-to-zero columns leave the model.
joint <- function(varlist, formula, typed, drop) {
  fit <- lm(formula, data = d)
  X <- model.matrix(fit)
  asgn <- attr(X, "assign")
  labels <- attr(terms(fit), "term.labels")
  gone <- asgn %in% match(drop, labels)
  fit0 <- lm(d$y ~ X[, !gone] - 1)
  ss <- sum(resid(fit0)^2) - sum(resid(fit)^2)
  df <- sum(gone)
  F <- (ss / df) / (sum(resid(fit)^2) / fit$df.residual)
  out <<- c(out, sprintf("quietly _regress y %s", varlist), "quietly _reg_to_anova, buildit",
            sprintf("quietly _anovatest %s", typed),
            sprintf("assert r(df) == %d", df),
            sprintf("assert reldif(r(ss), %s) < 1e-9", num(ss)),
            sprintf("assert reldif(r(F), %s) < 1e-9", num(F)),
            "assert reldif(r(rss), e(rss)) < 1e-12",
            "assert r(df_r) == e(df_r)")
}
# (Terms that no other model term contains, so both sides test the same rows.)
joint("i.b i.a c.x", y ~ b + a + x, "a c.x", c("a", "x"))
joint("i.a##i.b", y ~ a * b, "b#a", c("a:b"))
joint("i.a i.b i.c i.a#i.b i.a#i.c i.b#i.c i.a#i.b#i.c", y ~ a * b * c, "c#b#a", c("a:b:c"))
# Frequency weights: the data with every row repeated w times.
check("i.a##i.b [fweight=w]", y ~ a * b, c("a", "b", "a:b"), data = d[rep(seq_len(nrow(d)), d$w), ])
# Analytic weights enter rescaled to mean 1.
check("i.a##i.b [aweight=w]", y ~ a * b, c("a", "b", "a:b"), wt = d$w * nrow(d) / sum(d$w))
writeLines(out, "tests/scripts/stats/anova_ss.do")
