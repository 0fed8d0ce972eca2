* dydx() selections, balancing multipliers checked against direct
* computations, and margin forwarding its line to margins.
clear
set obs 12
gen y = _n + mod(_n, 4)
gen x = mod(_n, 5)
gen a = mod(_n, 3) + 1
capture noisily _ms_dydx_parse x
assert _rc == 301
capture noisily _ms_balance a
assert _rc == 301
_regress y x i.a

* _ms_dydx_parse: stripe order, the base level comes along
_ms_dydx_parse _all
assert "`r(varlist)'" == "x 1b.a 2.a 3.a"
_ms_dydx_parse *
assert "`r(varlist)'" == "x 1b.a 2.a 3.a"
_ms_dydx_parse 2.a
assert "`r(varlist)'" == "1b.a 2.a"
_ms_dydx_parse a x
assert "`r(varlist)'" == "x 1b.a 2.a 3.a"
_ms_dydx_parse _continuous
assert "`r(varlist)'" == "x"
_ms_dydx_parse _factors, ey
assert "`r(varlist)'" == "1b.a 2.a 3.a"
capture noisily _ms_dydx_parse e.x, ex
assert _rc == 198
capture noisily _ms_dydx_parse 1.a#2.a, ey ex
assert _rc == 198
capture noisily _ms_dydx_parse nosuch
assert _rc == 322
capture noisily _ms_dydx_parse 9.a
assert _rc == 322
matrix m = (1, 2, 3)
matrix colnames m = u L.w _cons
_ms_dydx_parse _all, matrix(m)
assert "`r(varlist)'" == "u L.w"

* _ms_balance without reweight: 1/3 on a's levels, 1 elsewhere
_ms_balance a
matrix mult = r(mult)
matrix rb = r(b)
matrix eb = e(b)
forvalues j = 1/5 {
    local want = cond(inrange(`j', 2, 4), 1/3, 1)
    assert reldif(mult[1, `j'], `want') < 1e-15
    assert reldif(rb[1, `j'], eb[1, `j'] * `want') < 1e-15
}
local names : colnames mult
assert "`names'" == "x 1b.a 2.a 3.a _cons"
capture noisily _ms_balance a, strict reweight
assert _rc == 198
capture noisily _ms_balance 2.a
assert _rc == 102
capture noisily _ms_balance x
assert _rc == 322
capture noisily _ms_balance e.x
assert _rc == 198

* reweighting over the non-empty cells of a#b (the cell a = 2, b = 2 is empty)
clear
set obs 16
gen y = _n + mod(_n, 3)
gen a = mod(_n, 2) + 1
gen b = mod(int(_n / 2), 2) + 1
replace b = 1 if a == 2
_regress y i.a##i.b
* the grid cells that hold observations, counted directly
gen byte cell = (a - 1) * 2 + b
local nonempty 0
forvalues c = 1/4 {
    quietly count if cell == `c'
    if r(N) > 0 local ++nonempty
}
assert `nonempty' == 3
_ms_balance a b, reweight
matrix mult = r(mult)
local names : colnames mult
assert "`names'" == "1b.a 2.a 1b.b 2.b 1b.a#1b.b 1b.a#2o.b 2o.a#1b.b 2o.a#2o.b _cons"
* level 1 of a agrees with the non-empty cells (1,1) and (1,2), level 2 with (2,1)
assert reldif(mult[1,1], 2/`nonempty') < 1e-15 & reldif(mult[1,2], 1/`nonempty') < 1e-15
assert reldif(mult[1,3], 2/`nonempty') < 1e-15 & reldif(mult[1,4], 1/`nonempty') < 1e-15
assert reldif(mult[1,5], 1/`nonempty') < 1e-15 & mult[1,8] == 0 & mult[1,9] == 1
* a level fixed by the list: only its cells count
_ms_balance 1.a b, reweight
matrix mult = r(mult)
assert mult[1,1] == 1 & mult[1,2] == 0 & mult[1,3] == .5 & mult[1,4] == .5
capture noisily _ms_balance a, reweight
assert _rc == 198

* margin runs margins with the rest of its line
program define margins
    global margins_line `"`0'"'
end
margin rest, at(x=1)
assert `"$margins_line"' == "rest, at(x=1)"
