* _ROBUST with variance(): linearized variances of a user matrix.
* Expected figures: python3 tests/unit/kernel/estimation/design_table.py --script (exact arithmetic).
clear
set obs 8
gen x = _n
gen s = 0.5 in 1
replace s = -1.25 in 2
replace s = 2 in 3
replace s = -0.75 in 4
replace s = 1.5 in 5
replace s = -2 in 6
replace s = 0.25 in 7
replace s = -0.25 in 8
gen st = _n > 4
gen p = ceil(_n/2)
gen f = 1
replace f = 2 if _n == 2 | _n == 7
replace f = 3 if _n == 4
gen sub = inlist(_n, 1, 3, 4, 7, 8)
gen str5 sst = "a"
replace sst = "b" if _n > 4

program define resetV
    matrix V = (2, .5 \ .5, 3)
    matrix colnames V = x _cons
    matrix rownames V = x _cons
end

program define checkV
    args v11 v21 v22
    assert reldif(V[1,1], `v11') < 1e-12
    assert reldif(V[2,1], `v21') < 1e-12
    assert reldif(V[2,2], `v22') < 1e-12
    assert reldif(V[1,2], `v21') < 1e-12
end

* every observation its own PSU, minus(1)
resetV
_ROBUST s, variance(V)
checkV 1309.7857142857142 702.0178571428571 389.5892857142857
assert r(N) == 8 & r(N_strata) == 1 & r(N_clust) == 8 & r(sum_w) == 8
assert r(N_sub) == .

* strata and PSUs with sampling weights, and the SRS variance
resetV
_ROBUST s [pw=x], variance(V) strata(st) psu(p) vsrs(S)
checkV 4600.390625 2265.328125 1201.078125
assert r(N) == 8 & r(N_strata) == 2 & r(N_clust) == 4 & r(sum_w) == 36
assert reldif(S[1,1], 30614.54464285714) < 1e-12
assert reldif(S[2,1], 15704.919642857143) < 1e-12
assert reldif(S[2,2], 8226.5625) < 1e-12
* the SRS matrix carries the names of the input
local names : colnames S
assert "`names'" == "x _cons"
local names : rownames S
assert "`names'" == "x _cons"

* a string strata variable gives the same groups
resetV
_ROBUST s [pw=x], variance(V) strata(sst) psu(p)
checkV 4600.390625 2265.328125 1201.078125

* frequency weights count as copies of the observation
resetV
_ROBUST s [fw=f], variance(V)
checkV 1387.7727272727273 759.375 432.71590909090907
assert r(N) == 12 & r(sum_w) == 12 & r(N_clust) == 12

* a subpopulation: PSUs without members still count
resetV
_ROBUST s, variance(V) psu(p) subpop(sub) vsrs(S) srssubpop
checkV 60.9375 49.375 40.854166666666664
assert r(N) == 8 & r(N_sub) == 5 & r(sum_wsub) == 5 & r(N_clust) == 4
assert reldif(S[1,1], 301.69921875) < 1e-12
assert reldif(S[2,1], 195.25390625) < 1e-12
assert reldif(S[2,2], 129.78515625) < 1e-12

* strata without PSUs and minus(0)
resetV
_ROBUST s, variance(V) strata(st) minus(0)
checkV 1121.03125 603.6953125 336.13671875

* psu() wins over cluster()
resetV
_ROBUST s [pw=x], variance(V) strata(st) psu(p) cluster(x)
checkV 4600.390625 2265.328125 1201.078125

* observations with a missing score or design value leave the sample
resetV
replace s = . in 8
_ROBUST s, variance(V) psu(p)
assert r(N) == 7 & r(N_clust) == 4
replace s = -0.25 in 8
