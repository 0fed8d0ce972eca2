# Survey estimates and design-based variances that svy_kernel.do compares
# with, from R's survey package (Debian's r-cran-survey). Run once with
# Rscript; the figures are in the do-file. The design: 14 observations in 3
# strata, sampling units nested in strata, second-stage units inside them.
suppressMessages(library(survey))
options(digits = 17)
d <- data.frame(
  st  = c(1,1,1,1,1, 2,2,2,2, 3,3,3,3,3),
  psu = c(1,1,2,2,3, 4,4,5,5, 6,6,7,8,8),
  ssu = c(1,2,3,4,5, 6,7,8,9, 10,11,12,13,14),
  w   = c(2,3,1.5,2,4, 1,2.5,3,1, 2,2,1.5,3,2.5),
  y   = c(3.1,4.2,1.7,5.5,2.0, 6.3,1.1,2.8,3.9, 4.4,0.6,2.2,5.1,3.3),
  x   = c(1,2,3,1,2, 3,1,2,3, 1,2,3,1,2),
  grp = c(1,2,1,2,2, 1,1,2,2, 1,2,1,1,2),
  N1  = c(10,10,10,10,10, 6,6,6,6, 9,9,9,9,9),
  N2  = c(5,5,4,4,1, 4,4,3,3, 2,2,1,4,4))
show <- function(tag, v) cat(tag, format(as.vector(v), digits = 17), "\n")
# The weighted mean of 1..8 with two strata of two units each.
s <- data.frame(x = 1:8, w = rep(c(1, 2), 4), st = rep(1:2, each = 4), u = rep(1:4, each = 2))
ds <- svydesign(ids = ~u, strata = ~st, weights = ~w, data = s)
show("small_mean", c(coef(svymean(~x, ds)), vcov(svymean(~x, ds))))
d1 <- svydesign(ids = ~psu, strata = ~st, weights = ~w, data = d)
m <- svymean(~y + x, d1)
show("mean_yx", c(coef(m), vcov(m)))
b <- svyby(~y, ~grp, d1, svymean, covmat = TRUE)
show("mean_by_grp", c(coef(b), vcov(b)))
t <- svytotal(~y + x, d1)
show("total_yx", c(coef(t), vcov(t)))
r <- svyratio(~y, ~x, d1)
show("ratio_yx", c(coef(r), vcov(r)))
d2 <- svydesign(ids = ~psu, strata = ~st, weights = ~w, fpc = ~N1, data = d)
show("mean_fpc", vcov(svymean(~y, d2)))
d3 <- svydesign(ids = ~psu + ssu, strata = ~st, weights = ~w, fpc = ~N1 + N2, data = d)
show("mean_two_stage", vcov(svymean(~y, d3)))
d4 <- svydesign(ids = ~1, strata = ~st, weights = ~w, data = d)
show("mean_strata_obs", vcov(svymean(~y, d4)))
pop <- data.frame(x = c(1, 2, 3), Freq = c(20, 25, 15))
pm <- svymean(~y, postStratify(d1, ~x, pop))
show("post_mean", c(coef(pm), vcov(pm)))
pt <- svytotal(~y, postStratify(d1, ~x, pop))
show("post_total", c(coef(pt), vcov(pt)))
# a stratum with a single unit (stratum 4 is unit 9)
e <- rbind(d, data.frame(st = 4, psu = 9, ssu = 15, w = 2, y = 2.5, x = 1, grp = 1, N1 = 5, N2 = 1))
options(survey.lonely.psu = "certainty")
show("single_certainty", vcov(svymean(~y, svydesign(ids = ~psu, strata = ~st, weights = ~w, data = e))))
options(survey.lonely.psu = "average")
show("single_average", vcov(svymean(~y, svydesign(ids = ~psu, strata = ~st, weights = ~w, data = e))))
# Direct standardization over the standard strata x with weights 0.2, 0.5, 0.3.
options(survey.lonely.psu = "fail")
ds1 <- svystandardize(d1, by = ~x, over = ~1, population = c(0.2, 0.5, 0.3))
sm <- svymean(~y, ds1)
show("std_mean", c(coef(sm), vcov(sm)))
# Poststratified ratio, and poststratified means and totals within groups.
dp <- postStratify(d1, ~x, pop)
pr <- svyratio(~y, ~x, dp)
show("post_ratio", c(coef(pr), vcov(pr)))
# (domain estimates as ratios and totals of y times the group indicators)
dp <- update(dp, y1 = y * (grp == 1), y2 = y * (grp == 2), g1 = 1 * (grp == 1), g2 = 1 * (grp == 2))
pb <- svyratio(~y1 + y2, ~g1 + g2, dp, covmat = TRUE)
show("post_mean_by_grp", c(coef(pb)[c(1, 4)], vcov(pb)[c(1, 4), c(1, 4)]))
pbt <- svytotal(~y1 + y2, dp)
show("post_total_by_grp", c(coef(pbt), vcov(pbt)))
# Two stages with a population size at the first stage only: the second
# stage is weighted by the first stage's sampling fraction.
d$Inf2 <- Inf
d5 <- svydesign(ids = ~psu + ssu, strata = ~st, weights = ~w, fpc = ~N1 + Inf2, data = d)
options(survey.lonely.psu = "certainty")
show("mean_two_stage_fpc1", vcov(svymean(~y, d5)))
