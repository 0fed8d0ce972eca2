# The design data of robust_oracle.R and svy_oracle.R (sourced by both; run
# them from this folder): 14 observations in 3 strata, sampling units nested
# in strata, second-stage units inside the first-stage units, a
# subpopulation indicator, two groups and population sizes of both stages.
d <- data.frame(
  st  = c(1,1,1,1,1, 2,2,2,2, 3,3,3,3,3),
  psu = c(1,1,2,2,3, 4,4,5,5, 6,6,7,8,8),
  ssu = c(1,2,3,4,5, 6,7,8,9, 10,11,12,13,14),
  w   = c(2,3,1.5,2,4, 1,2.5,3,1, 2,2,1.5,3,2.5),
  y   = c(3.1,4.2,1.7,5.5,2.0, 6.3,1.1,2.8,3.9, 4.4,0.6,2.2,5.1,3.3),
  x   = c(1,2,3,1,2, 3,1,2,3, 1,2,3,1,2),
  sub = c(1,1,0,1,1, 0,1,1,1, 1,0,1,1,0),
  grp = c(1,2,1,2,2, 1,1,2,2, 1,2,1,1,2),
  N1  = c(10,10,10,10,10, 6,6,6,6, 9,9,9,9,9),
  N2  = c(5,5,4,4,1, 4,4,3,3, 2,2,1,4,4))
show <- function(tag, v) cat(tag, format(as.vector(v), digits = 17), "\n")
