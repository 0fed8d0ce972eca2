* _ROBUST: covariates read from the column stripe of the input variance:
* time-series operators, factor levels, interactions and equations.
* Expected figures: python3 tests/unit/kernel/estimation/design_table.py --script.
clear
set obs 6
gen x = _n
gen t = _n
gen g = mod(_n, 3) + 1
gen s = mod(_n, 3) - 1
gen s2 = x / 2
char _dta[_TStvar] t
sort t

* the lower triangle of V, row by row
program define checkL
    local k = 0
    forvalues i = 1/`=rowsof(V)' {
        forvalues j = 1/`i' {
            local ++k
            assert reldif(V[`i',`j'], ``k'') < 1e-12
            assert V[`i',`j'] == V[`j',`i']
        }
    }
end

* a lag: the first observation leaves the sample
matrix V = I(3)
matrix colnames V = L.x x _cons
_ROBUST s, variance(V)
assert r(N) == 5
checkL 57.5 72.5 92.5 15 20 5

* factor levels are indicator columns
matrix V = I(3)
matrix colnames V = 1.g 2.g 3.g
_ROBUST s, variance(V)
assert r(N) == 6
checkL 2.4 0 0 0 0 2.4

* an interaction of a factor and a continuous variable
matrix V = I(3)
matrix colnames V = 1.g#c.x 2.g#c.x x
_ROBUST s, variance(V)
checkL 54 0 0 54 0 88.8

* one score per equation
matrix V = I(3)
matrix colnames V = eq1:x eq1:_cons eq2:_cons
_ROBUST s s2, variance(V)
checkL 88.8 19.2 4.8 -9.6 -1.2 27.3
capture _ROBUST s, variance(V)
assert _rc == 198

* a name that is no variable
matrix V = I(2)
matrix colnames V = nosuch _cons
capture _ROBUST s, variance(V)
assert _rc == 111
