* _rmcoll with a model option: perfect prediction, the caller's sample
* marker, the constant-only starting values and the outcome counts. The
* expected figures are the closed forms written out from the counts.
clear
set obs 14
generate y = _n > 5
generate d = 0
replace d = 1 in 9/10
generate x = mod(_n, 3)
generate x2 = 2 * x
generate double off = _n / 10
generate w = 1 + mod(_n, 3)

* logit: d != 0 predicts success; obs 9 and 10 leave the caller's sample
generate byte tu = 1
_rmcoll y x d, logit touse(tu)
if !("`r(varlist)'" == "y x o.d" & r(k_omitted) == 1) error 9
if !(r(n0) == 5 & r(n1) == 7) error 9
if !(abs(r(b0) - ln(7 / 5)) < 1e-13) error 9
matrix R = r(rules)
if !(rowsof(R) == 1 & R[1,1] == 1 & R[1,2] == 0 & R[1,3] == 1 & R[1,4] == 2) error 9
matrix M = r(mns)
if !(colsof(M) == 2 & abs(M[1,1] - 14 / 12) < 1e-13 & M[1,2] == 1) error 9
count if tu == 0
if !(r(N) == 2 & tu[9] == 0 & tu[10] == 0) error 9

* probit: the inverse normal of the success share
_rmcoll y x d, probit
if !(abs(r(b0) - invnormal(7 / 12)) < 1e-13) error 9

* asis: no perfect-prediction checks, every observation stays
_rmcoll y x d, logit asis
if !("`r(varlist)'" == "y x d" & r(k_omitted) == 0) error 9
if !(r(n0) == 5 & r(n1) == 9) error 9
matrix R = r(rules)
if !(rowsof(R) == 1 & R[1,1] == 0 & R[1,4] == 0) error 9

* an offset moves the start by the mean offset over the reduced sample
* (observations 1-8 and 11-14: (36 + 50) / 10 over 12)
_rmcoll y x d, logit offset(off)
if !(abs(r(b0) - (ln(7 / 5) - 8.6 / 12)) < 1e-13) error 9

* frequency weights count the outcomes (sums over the reduced sample)
generate double s0 = sum(w * (y == 0) * tu)
generate double s1 = sum(w * (y == 1) * tu)
_rmcoll y x d [fweight = w], logit
if !(r(n0) == s0[_N] & r(n1) == s1[_N]) error 9
if !(abs(r(b0) - ln(s1[_N] / s0[_N])) < 1e-13) error 9

* a collinear regressor gets a rule of relation 4
_rmcoll y x x2, probit
if !("`r(varlist)'" == "y x o.x2" & r(k_omitted) == 1) error 9
matrix R = r(rules)
if !(rowsof(R) == 1 & R[1,1] == 4) error 9

* outcome without variation
generate z0 = 0
capture _rmcoll z0 x, logit
if !(_rc == 2000) error 9

* ordered models: cut points from the cumulative shares 3/12 and 7/12
clear
set obs 12
generate y3 = cond(_n <= 3, 1, cond(_n <= 7, 2, 3))
generate x = mod(_n * 5, 7)
scalar ll0 = 3 * ln(3 / 12) + 4 * ln(4 / 12) + 5 * ln(5 / 12)
_rmcoll y3 x, ologit
if !(r(k_cat) == 3 & abs(r(ll_0) - ll0) < 1e-12) error 9
matrix C = r(rcat)
if !(C[1,1] == 1 & C[1,2] == 2 & C[1,3] == 3) error 9
matrix B = r(rb0)
if !(colsof(B) == 2 & "`: coleq B'" == "cut1 cut2") error 9
if !(abs(B[1,1] - ln(1 / 3)) < 1e-13 & abs(B[1,2] - ln(7 / 5)) < 1e-13) error 9
_rmcoll y3 x, oprobit
matrix B = r(rb0)
if !(abs(B[1,1] - invnormal(3 / 12)) < 1e-13 & abs(B[1,2] - invnormal(7 / 12)) < 1e-13) error 9

* multinomial: the most frequent outcome is the base by default; r(rb0)
* holds the constants of the other outcomes
_rmcoll y3 x, mlogit
if !(r(k_out) == 3 & r(baseout) == 3 & r(ibaseout) == 3) error 9
if !(abs(r(ll_0) - ll0) < 1e-12) error 9
matrix O = r(rout)
if !(O[1,1] == 1 & O[1,2] == 2 & O[1,3] == 3) error 9
matrix B = r(rb0)
if !(colsof(B) == 2 & "`: coleq B'" == "eq1 eq2") error 9
if !(abs(B[1,1] - ln(3 / 5)) < 1e-13 & abs(B[1,2] - ln(4 / 5)) < 1e-13) error 9
_rmcoll y3 x, mlogit baseoutcome(1)
if !(r(baseout) == 1 & r(ibaseout) == 1) error 9
matrix B = r(rb0)
if !(abs(B[1,1] - ln(4 / 3)) < 1e-13 & abs(B[1,2] - ln(5 / 3)) < 1e-13) error 9
* without a constant the constant-only model is empty
_rmcoll y3 x, mlogit noconstant
if !(r(ll_0) == 0) error 9
matrix B = r(rb0)
if !(B[1,1] == 0 & B[1,2] == 0) error 9
capture _rmcoll y3 x, mlogit baseoutcome(7)
if !(_rc == 111) error 9

* the outcome set-up has no limit of 50 categories; the estimators do
clear
set obs 120
generate y = mod(_n, 60)
generate x = mod(_n * 7, 11)
_rmcoll y x, oprobit
if !(r(k_cat) == 60) error 9
_rmcoll y x, mlogit
if !(r(k_out) == 60 & colsof(r(rb0)) == 59) error 9
capture _oprobit y x
if !(_rc == 149) error 9
capture _mlogit y x
if !(_rc == 149) error 9
* one observation, one category
capture _rmcoll y x in 1, ologit
if !(_rc == 2001) error 9
generate one = 1
capture _rmcoll one x, mlogit
if !(_rc == 148) error 9
