* _exact_msa: memory(), a binary conditioning value stored just below 1,
* groups, weights of 0, eps() at 0, Poisson without conditioning.

* memory() takes the whole byte count: 2^33 bytes lets a run of 2^18
* distinct vectors through, which the 10 MB default stops.
clear
set obs 18
generate y = mod(_n, 2)
generate double x = 2^(_n-1)
capture _exact_msa y x, f(f) nolog
assert _rc == 499
_exact_msa y x, f(f) nolog memory(8589934592)
assert _N == 262144
summarize f, meanonly
assert r(min) == 1 & r(max) == 1
assert r(sum) == 2^18

* A binary condvar value within eps of 1 (0.9999999999) counts on the side
* of 1 in the bounds: the distribution equals the one with an exact 1.
foreach one in 1 0.9999999999 {
    clear
    set obs 6
    generate y = inlist(_n, 1, 3, 5)
    generate double p = cond(inlist(_n, 2, 5), 1, 0)
    replace p = `one' in 3
    generate double q = cond(_n == 3, 5, mod(_n, 2))
    generate double z = _n
    _exact_msa y p q z, f(f) condcons condvars(p q) nolog
    local n_`=_N' = r(n)
    sort z
    summarize f, meanonly
    local sum_`=strlen("`one'")' = r(sum)
    local N_`=strlen("`one'")' = _N
    local z_`=strlen("`one'")' = z[1] + 10*z[_N]
}
assert `N_1' == `N_12'
assert `sum_1' == `sum_12'
assert `z_1' == `z_12'

* group(): runs in data order, matrices gsy and gn with columns g0, g1 ...
clear
set obs 6
generate g = cond(_n <= 2 | _n >= 5, 1, 2)
generate y = inlist(_n, 1, 3, 5)
generate x = _n
_exact_msa y x, f(f) group(g) nolog
assert colsof(gsy) == 3 & colsof(gn) == 3
assert gsy[1,1] == 1 & gsy[1,2] == 1 & gsy[1,3] == 1
assert gn[1,1] == 2 & gn[1,2] == 2 & gn[1,3] == 2
local c : colnames gsy
assert "`c'" == "g0 g1 g2"
assert _N == 4 & r(n) == 1
summarize f, meanonly
assert r(sum) == 8

* An observation of weight 0 adds nothing; eps() of 0 is raised to epsdouble.
clear
set obs 5
generate y = mod(_n, 2)
generate x = _n
generate w = cond(_n == 5, 0, 1)
scalar tiny = 0
_exact_msa y x [fweight=w], f(f) condcons eps(tiny) nolog
assert _N == 5 & r(n) == 1 & r(N) == 4 & r(sy) == 2
assert missing(r(scale))
summarize f, meanonly
assert r(sum) == 6

* Poisson without condcons or group() keeps only the vector of zeros.
clear
set obs 4
generate y = 0
generate x = _n
_exact_msa y x, f(f) poisson nolog
assert _N == 1 & f[1] == 1 & x[1] == 0 & r(n) == 1
