* _svy: syntax checks, weight and design failures, and the sample rules.
clear
set obs 8
gen x = _n
gen y = 9 - _n
gen st = _n > 4
gen p = ceil(_n/2)
gen b = mod(_n, 2) + 1
gen w = 1

program define fails
    gettoken code 0 : 0
    capture `0'
    if _rc != `code' {
        di as error `"`0' gave "' _rc " instead of `code'"
        error 9
    }
end

fails 198 _svy x, jknife novariance
fails 198 _svy x, by(b) nby(2) vsrs(S) srssubpop jknife
fails 198 _svy x, by(b) nby(2) jknife
fails 198 _svy x, nosuch
fails 198 _svy (x) (y)
fails 198 _svy x, nby(2)
fails 198 _svy x, by(b) nby(0)
fails 198 _svy x, b(1bad)
fails 198 _svy x, variance(a-b)
fails 198 _svy (x) (y) (x) (y), type(m m t r)
fails 198 _svy x, type(q)
fails 198 _svy x (y), type(m t)
fails 198 _svy (x y y), type(r)
fails 198 _svy (x) (y), type(r m)
* words beyond the groups are not read
_svy (x y), type(m r) b(B)
assert colsof(B) == 2 & B[1,1] == 4.5
fails 198 _svy (x y), type(r) jknife
* srssubpop is read only with by() and vsrs()
fails 198 _svy x, srssubpop
fails 198 _svy x, by(b) nby(2) srssubpop
* obs() and npop() are read only with nby() above 1
fails 198 _svy x, obs(O)

* weights
replace w = 1.5 in 3
fails 459 _svy x [pw=w], jknife
replace w = . in 3
fails 459 _svy x [pw=w], jknife
replace w = -1 in 3
fails 402 _svy x [pw=w]
_svy x [iw=w]
assert r(N) == 8
replace w = . in 3
_svy x [pw=w]
assert r(N) == 7

* by() values
fails 198 _svy x, by(b) nby(1)
replace b = 1.5 in 2
fails 198 _svy x, by(b) nby(2)
replace b = -1 in 2
fails 198 _svy x, by(b) nby(2)
replace b = . in 2
_svy x, by(b) nby(2)
assert r(N) == 7 & r(N_by) == 2

* a by value of 0 keeps the observation in the design
replace b = 0 if p == 4
_svy x, by(b) nby(2) psu(p) b(B)
assert r(N_psu) == 4 & r(N) == 7
assert B[1,1] == 5 & B[1,2] == 3

* design problems; r() is cleared first
fails 460 _svy x, strata(st) psu(st)
assert r(N) == .
fails 460 _svy x in 1
gen f = 0.1
replace f = 0.2 in 1
fails 462 _svy x, strata(st) fpc(f)
replace f = -1 in 1
fails 462 _svy x, fpc(f)
fails 908 _svy x, by(b) nby(100000)

* an empty sample is no error
_svy x if x > 100
assert r(N) == 0
* missing values of the design variables exclude observations
replace st = . in 1
gen str1 s = cond(_n == 2, "", cond(mod(_n, 2), "a", "b"))
_svy x, strata(st) psu(s)
assert r(N) == 6 & r(N_strata) == 2
