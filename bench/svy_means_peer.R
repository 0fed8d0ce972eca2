# R's survey package on data of the same shape as svy_means.do: svymean of
# 10 variables over 1,000,000 observations in 1,000 strata of 10 units.
suppressMessages(library(survey))
set.seed(20261218)
n <- 1000000
d <- as.data.frame(matrix(rnorm(n * 10), n, 10))
names(d) <- paste0("x", 1:10)
d$st <- ceiling(seq_len(n) / 1000)
d$psu <- ceiling(seq_len(n) / 100)
d$w <- 1 + runif(n)
des <- svydesign(ids = ~psu, strata = ~st, weights = ~w, data = d)
t0 <- proc.time()[["elapsed"]]
m <- svymean(~x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10, des)
cat(sprintf("svymean %.3f\n", proc.time()[["elapsed"]] - t0))
