* _ROBUST: refusals, design problems and their return codes.
clear
set obs 8
gen x = _n
gen s = mod(_n, 3) - 1
gen st = _n > 4
gen p = ceil(_n/2)
gen one = 1
gen q = _n
replace q = 1 if _n <= 4

program define resetV
    matrix V = (2, .5 \ .5, 3)
    matrix colnames V = x _cons
    matrix rownames V = x _cons
end

* the word is matched case-sensitively, as a whole
resetV
capture _robust s, variance(V)
assert _rc == 199
capture _ROBUS s, variance(V)
assert _rc == 199

* no posted results and no variance()
capture _ROBUST s
assert _rc == 301

* options
capture _ROBUST s, variance(V) minus(-1)
assert _rc == 198
_ROBUST s, variance(V) minus(0)
resetV
capture _ROBUST s, variance(V) srssubpop
assert _rc == 198
capture _ROBUST s, variance(V) vsrs(S) srssubpop
assert _rc == 198
capture _ROBUST s, variance(V) subpop(one) srssubpop
assert _rc == 198
capture _ROBUST s, variance(V) vsrs(1bad)
assert _rc == 198

* variance() names an existing user matrix of at most 32 characters
capture _ROBUST s, variance(nosuch)
assert _rc == 111
capture _ROBUST s, variance(a23456789012345678901234567890123)
assert _rc == 198

* one score per equation
capture _ROBUST s s, variance(V)
assert _rc == 198

* an input that is not symmetric
matrix N = (1, 2 \ 3, 4)
matrix colnames N = x _cons
capture _ROBUST s, variance(N)
assert _rc == 505

* singleton strata and PSUs: errors, or a zero variance with nofatal
gen p1 = cond(_n <= 4, p, 9)
capture _ROBUST s, variance(V) strata(st) psu(p1)
assert _rc == 460
_ROBUST s, variance(V) strata(st) psu(p1) nofatal
assert V[1,1] == 0 & V[2,1] == 0 & V[2,2] == 0
resetV
capture _ROBUST s, variance(V) psu(one)
assert _rc == 460
capture _ROBUST s, variance(V) cluster(one)
assert _rc == 460
_ROBUST s, variance(V) cluster(one) nofatal
assert V[1,1] == 0 & V[2,2] == 0
resetV
capture _ROBUST s in 1/3, variance(V) minus(3)
assert _rc == 461
_ROBUST s in 1/3, variance(V) minus(3) nofatal
assert V[1,1] == 0
resetV

* fpc
gen f1 = cond(st, 0.2, 0.1)
_ROBUST s, variance(V) strata(st) fpc(f1)
resetV
gen f2 = cond(_n == 1, 0.2, 0.1)
capture _ROBUST s, variance(V) strata(st) fpc(f2)
assert _rc == 462
gen f3 = cond(st, 30, 0.1)
capture _ROBUST s, variance(V) strata(st) fpc(f3)
assert _rc == 462
gen f4 = cond(_n == 3, -1, 0.1)
capture _ROBUST s, variance(V) fpc(f4)
assert _rc == 462
gen f5 = 0.1
replace f5 = 0.1000000001 in 2
_ROBUST s, variance(V) strata(st) fpc(f5)
resetV

* weights: a negative pweight fails even where the score is missing
gen w = x
replace w = -1 in 2
gen s2 = s
replace s2 = . in 2
capture _ROBUST s2 [pw=w], variance(V)
assert _rc == 402
_ROBUST s2 [iw=w], variance(V)
resetV
gen fr = 1.5
capture _ROBUST s [fw=fr], variance(V)
assert _rc == 401
* a zero weight leaves the sample unless zeroweight
gen w0 = cond(_n == 1, 0, 1)
_ROBUST s [pw=w0], variance(V)
assert r(N) == 7
resetV
_ROBUST s [pw=w0], variance(V) zeroweight
assert r(N) == 8
resetV
_ROBUST s [fw=w0], variance(V) zeroweight
assert r(N) == 7
resetV
* analytic weights are scaled to sum to the number of observations
_ROBUST s [aw=x], variance(V)
matrix A = V
resetV
_ROBUST s [pw=x*8/36], variance(V)
assert reldif(A[1,1], V[1,1]) < 1e-12 & reldif(A[2,1], V[2,1]) < 1e-12
resetV
gen z0 = 0
capture _ROBUST s [aw=z0], variance(V) zeroweight
assert _rc == 463
resetV

* an empty sample is no error: r(N) is 0 and V is kept
_ROBUST s if x > 100, variance(V)
assert r(N) == 0 & r(N_clust) == .
assert V[1,1] == 2

* at most 200 score variables
forvalues i = 1/201 {
    quietly gen double sc`i' = 1
}
capture _ROBUST sc1-sc201, variance(V)
assert _rc == 103
capture _ROBUST sc1-sc200, variance(V)
assert _rc == 198
