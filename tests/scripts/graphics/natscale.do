* Nice axis scales: _natscale and _tsnatscale.
set obs 1
* min max n, then r(n) r(min) r(max) r(delta)
local cases `""0 100 5" "6 0 100 20""'
local cases `"`cases' "100 0 5" "6 0 100 20""'
local cases `"`cases' "0 100 10" "11 0 100 10""'
local cases `"`cases' "-7.3 -0.4 5" "5 -8 0 2""'
local cases `"`cases' "5 5 4" "1 5 5 0""'
local cases `"`cases' ". 3 5" "1 3 3 0""'
local cases `"`cases' ". . 5" "1 0 0 0""'
local cases `"`cases' "0 100 0" "6 0 100 20""'
local cases `"`cases' "0 100 -3" "6 0 100 20""'
local n : word count `cases'
forvalues i = 1(2)`n' {
    local in : word `i' of `cases'
    local out : word `=`i'+1' of `cases'
    _natscale `in'
    assert r(n) == real(word("`out'", 1))
    assert r(min) == real(word("`out'", 2))
    assert r(max) == real(word("`out'", 3))
    assert r(delta) == real(word("`out'", 4))
}
_natscale .13 .87 4
assert r(n) == 4 & reldif(r(min), .2) < 1e-12 & reldif(r(max), .8) < 1e-12 & reldif(r(delta), .2) < 1e-12
_natscale 0 1e6 3
assert r(n) <= 4 & r(min) <= 0 & r(max) >= 1e6
capture _natscale 0 100
assert _rc == 198
capture _natscale 0 100 5 6
assert _rc == 198
capture _natscale 0 x 5
assert _rc == 198

* time-series scales: a daily target gives the list form, coarser ones delta
_tsnatscale 0 100 5, daily
assert "`r(list)'" != "" & r(delta) == .
assert r(min) == real(word("`r(list)'", 1))
_tsnatscale 0 24 5, monthly
assert r(delta) < . & "`r(list)'" == ""
assert r(delta) == floor(r(delta))
_tsnatscale 0 7 5, quarterly
assert r(delta) < . & "`r(list)'" == ""
* a two-year range ends on whole years
_tsnatscale 2000 2002 5, yearly
assert r(delta) >= 1 & r(delta) == floor(r(delta)) & r(min) <= 2000 & r(max) >= 2002
_tsnatscale 5 5 4, weekly
assert r(n) == 1 & r(delta) == 0
capture noisily _tsnatscale 0 100 5, daily monthly
assert _rc == 198
capture noisily _tsnatscale 0 100 5
assert _rc == 198
