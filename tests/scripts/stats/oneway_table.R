# Independent figures for oneway: R's anova(lm()), oneway.test(var.equal =
# TRUE) and bartlett.test on two designs (the second unbalanced, with
# frequency weights expanded into repeated rows). Writes oneway_checks.do.
# Run once from the repository root:
#
#   Rscript tests/scripts/stats/oneway_table.R
num <- function(x) formatC(x, digits = 17, format = "g")
designs <- list(
  list(y = c(4.2, 5.1, 3.9, 4.8, 5.5, 6.1, 5.9, 7.2, 6.6, 6.0, 5.0, 4.4, 5.8, 4.9, 6.3),
       g = rep(1:3, each = 5), w = rep(1, 15)),
  list(y = c(2.5, 3.1, 2.2, 4.0, 3.7, 5.1, 4.4, 6.0, 1.9, 2.8, 3.3),
       g = c(1, 1, 1, 2, 2, 2, 2, 3, 4, 4, 4), w = c(1, 2, 1, 3, 1, 1, 2, 1, 2, 1, 1))
)
out <- c("* oneway against R's anova(lm()), oneway.test and bartlett.test",
         "* (written by oneway_table.R), to 1e-12 relative")
for (d in designs) {
  n <- length(d$y)
  yy <- rep(d$y, d$w); gg <- factor(rep(d$g, d$w))
  a <- anova(lm(yy ~ gg))
  F <- if (all(table(gg) >= 2)) unname(oneway.test(yy ~ gg, var.equal = TRUE)$statistic) else a$`F value`[1]
  keep <- gg %in% names(which(table(gg) >= 2))
  b <- bartlett.test(yy[keep], droplevels(gg[keep]))
  out <- c(out, "", "clear", sprintf("set obs %d", n), "generate double y = .", "generate g = .", "generate w = .")
  for (i in 1:n) out <- c(out, sprintf("replace y = %s in %d", num(d$y[i]), i),
                          sprintf("replace g = %d in %d", d$g[i], i), sprintf("replace w = %d in %d", d$w[i], i))
  wt <- if (all(d$w == 1)) "" else " [fweight=w]"
  out <- c(out, sprintf("oneway y g%s", wt),
           sprintf("assert r(N) == %d & r(df_m) == %d & r(df_r) == %d", length(yy), a$Df[1], a$Df[2]),
           sprintf("assert reldif(r(mss), %s) < 1e-12", num(a$`Sum Sq`[1])),
           sprintf("assert reldif(r(rss), %s) < 1e-12", num(a$`Sum Sq`[2])),
           sprintf("assert reldif(r(F), %s) < 1e-12", num(F)),
           sprintf("assert reldif(r(chi2bart), %s) < 1e-12", num(unname(b$statistic))),
           sprintf("assert r(df_bart) == %d", unname(b$parameter)))
}
writeLines(out, "tests/scripts/stats/oneway_checks.do")
