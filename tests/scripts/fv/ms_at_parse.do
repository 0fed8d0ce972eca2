* The at() specification of margins read against e(b)'s stripe.
clear
set obs 12
gen y = _n + mod(_n, 4)
gen x = mod(_n, 5)
gen z = mod(_n, 7)
gen a = mod(_n, 3) + 1
capture noisily _ms_at_parse x=1
assert _rc == 301
_regress y x z i.a

* value lists expand into every combination, the last term fastest
_ms_at_parse x=(1 2 3) z=(0 1)
matrix at = r(at)
assert rowsof(at) == 6 & colsof(at) == 5
local k 0
forvalues i = 1/3 {
    forvalues j = 0/1 {
        local ++k
        assert at[`k', 1] == `i' & at[`k', 2] == `j'
        assert at[`k', 3] == . & at[`k', 4] == . & at[`k', 5] == .
    }
}
assert "`r(statlist)'" == "values values mean mean mean"
assert "`r(atvars)'" == "x z"
local names : colnames at
assert "`names'" == "x z 1b.a 2.a 3.a"

* a value given twice is kept once; statistics by word
_ms_at_parse x=1 x=1 (median) z
assert rowsof(r(at)) == 1
assert "`r(statlist)'" == "value median mean mean mean"
_ms_at_parse (omean) x (p25) z (asbalanced) a
assert "`r(statlist)'" == "omean p25 asbalanced asbalanced asbalanced"
_ms_at_parse x, asobserved
assert "`r(statlist)'" == "mean asobserved asobserved asobserved asobserved"
_ms_at_parse (zero) _continuous (base) _factors
assert "`r(statlist)'" == "zero zero base base base"
matrix at = r(at)
assert at[1,3] == 1 & at[1,4] == 0 & at[1,5] == 0

* a factor level: the other levels are 0 in every row
_ms_at_parse 2.a=1 x=(4 5)
matrix at = r(at)
assert rowsof(at) == 2
assert at[1,3] == 0 & at[1,4] == 1 & at[1,5] == 0 & at[2,4] == 1
assert "`r(atvars)'" == "2.a x"
_ms_at_parse a=3
matrix at = r(at)
assert at[1,5] == 1 & at[1,3] == 0
capture noisily _ms_at_parse 1.a=0.5
assert _rc == 198
_ms_at_parse 1.a=0.5, force
matrix at = r(at)
assert at[1,3] == .5

* refusals and their codes
capture noisily _ms_at_parse (median) i.a
assert _rc == 198
capture noisily _ms_at_parse (median) _all
assert _rc == 198
capture noisily _ms_at_parse (asbalanced) x
assert _rc == 198
capture noisily _ms_at_parse (p100) x
assert _rc == 198
capture noisily _ms_at_parse (average) x
assert _rc == 198
capture noisily _ms_at_parse _cons
assert _rc == 198
capture noisily _ms_at_parse (mean x
assert _rc == 198
capture noisily _ms_at_parse x)
assert _rc == 198
capture noisily _ms_at_parse 1.a#2.z
assert _rc == 198
capture noisily _ms_at_parse e.x
assert _rc == 198
capture noisily _ms_at_parse w=1
assert _rc == 322
capture noisily _ms_at_parse 7.a=1
assert _rc == 322
capture noisily _ms_at_parse x=abc
assert _rc == 7
capture noisily _ms_at_parse x=.
assert _rc == 7
capture noisily _ms_at_parse x=.b
assert _rc == 7
set matsize 10
capture noisily _ms_at_parse x=(1/4) z=(1/3)
assert _rc == 908

* another matrix by matrix(); a stripe without at-able columns returns nothing
matrix m = (1, 2)
matrix colnames m = u _cons
_ms_at_parse u=2, matrix(m)
matrix at = r(at)
assert at[1,1] == 2 & colsof(at) == 1
matrix c = (1)
matrix colnames c = _cons
_ms_at_parse, matrix(c)
capture matrix list r(at)
assert _rc == 111
capture noisily _ms_at_parse u=2, matrix(nosuch)
assert _rc == 111
