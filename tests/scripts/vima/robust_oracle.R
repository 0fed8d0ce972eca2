# The design-based variances that robust_work.do compares with, from R's
# survey package (Debian's r-cran-survey). Run once with Rscript; the figures
# are in the do-file (run from this folder). The design data are those of
# design_fixture.R.
suppressMessages(library(survey))
options(digits = 17)
source("design_fixture.R")
# one stage: totals of y and of x*y (scores y, covariate x, constant)
d1 <- svydesign(ids = ~psu, strata = ~st, weights = ~w, data = d)
show("stage1_y", vcov(svytotal(~y, d1)))
show("stage1_xy_y", vcov(svytotal(~I(x*y) + y, d1)))
# one stage with population sizes
d2 <- svydesign(ids = ~psu, strata = ~st, weights = ~w, fpc = ~N1, data = d)
show("fpc_y", vcov(svytotal(~y, d2)))
# two stages with population sizes at both
d3 <- svydesign(ids = ~psu + ssu, strata = ~st, weights = ~w, fpc = ~N1 + N2, data = d)
show("two_stage_y", vcov(svytotal(~y, d3)))
# a subpopulation
show("subpop_y", vcov(svytotal(~y, subset(d1, sub == 1))))
# observations as units, strata only
d4 <- svydesign(ids = ~1, strata = ~st, weights = ~w, data = d)
show("strata_obs_y", vcov(svytotal(~y, d4)))
# a stratum with a single unit (stratum 4 is unit 9), averaged over the others
e <- rbind(d, data.frame(st = 4, psu = 9, ssu = 15, w = 2, y = 2.5, x = 1, sub = 1, grp = 1, N1 = 5, N2 = 1))
options(survey.lonely.psu = "certainty")
d5 <- svydesign(ids = ~psu, strata = ~st, weights = ~w, data = e)
show("single_certainty_y", vcov(svytotal(~y, d5)))
options(survey.lonely.psu = "average")
d6 <- svydesign(ids = ~psu, strata = ~st, weights = ~w, data = e)
show("single_average_y", vcov(svytotal(~y, d6)))
# poststratified on x with population sizes 20, 25 and 15
options(survey.lonely.psu = "fail")
pop <- data.frame(x = c(1, 2, 3), Freq = c(20, 25, 15))
show("post_y", vcov(svytotal(~y, postStratify(d1, ~x, pop))))
