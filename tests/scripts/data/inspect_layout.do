* inspect: one constant variable, one all missing, a spread of values,
* more than 99 distinct values, and a subsample.
set obs 10
generate x = 7
generate y = .
generate z = _n * 1.5 - 4
inspect x y
inspect z if _n > 2
display r(N) " " r(N_neg) " " r(N_negint) " " r(N_0) " " r(N_unique) " " r(N_undoc)
set obs 150
generate w = _n / 3
inspect w
display r(N_unique)
