# Independent figures for _pctile: R's quantile(type = 2) for the default
# definition, type = 6 for altdef, and type 2 on the data with every row
# repeated w times for frequency weights. Writes pctile_oracle.do. Run once
# from the repository root:
#
#   Rscript tests/scripts/stats/pctile_oracle_table.R
n <- 40
i <- 1:n
z <- round(sin(i * 1.7) * 10 + (i %% 7), 3)
w <- 1 + (i %% 3)
num <- function(x) formatC(x, digits = 17, format = "g")
out <- c("* _pctile against R's quantile (pctile_oracle_table.R writes this file).",
         sprintf("set obs %d", n),
         "generate double z = round(sin(_n*1.7)*10 + mod(_n, 7), 0.001)",
         "generate w = 1 + mod(_n, 3)")
check <- function(cmd, expected) {
  out <<- c(out, cmd)
  for (k in seq_along(expected))
    out <<- c(out, sprintf("assert reldif(r(r%d), %s) < 1e-12", k, num(expected[k])))
}
p <- c(10, 25, 50, 90)
check("_pctile z, percentiles(10 25 50 90)", quantile(z, p / 100, type = 2, names = FALSE))
check("_pctile z, percentiles(10 25 50 90) altdef", quantile(z, p / 100, type = 6, names = FALSE))
check("_pctile z, nquantiles(4)", quantile(z, (1:3) / 4, type = 2, names = FALSE))
check("_pctile z, nquantiles(7) altdef", quantile(z, (1:6) / 7, type = 6, names = FALSE))
e <- rep(z, w)
check("_pctile z [fweight=w], percentiles(10 25 50 90)", quantile(e, p / 100, type = 2, names = FALSE))
check("_pctile z [fweight=w], nquantiles(5)", quantile(e, (1:4) / 5, type = 2, names = FALSE))
q <- quantile(z, (3 * (1:30)) / 100, type = 2, names = FALSE)
check("_pctile z, percentiles(3(3)90)", q)
out <- c(out, sprintf("assert reldif(_result(20), %s) < 1e-12", num(q[20])),
         "assert _result(0) == . & _result(21) == .")
writeLines(out, "tests/scripts/stats/pctile_oracle.do")
