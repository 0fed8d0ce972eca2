* drop and keep of observations and variables, checked in place.
set obs 10
generate x = _n
generate y = mod(_n, 2)
generate z = 1
keep in 3/5
assert _N == 3
assert x == _n + 2
drop in 1/l
assert _N == 0
set obs 10
replace x = _n
replace y = mod(_n, 2)
drop if y
assert _N == 5
assert x == 2 * _n
keep if x > 4 in 1/4
assert _N == 2
assert x[1] == 6 & x[2] == 8
drop if 1
assert _N == 0

* Variables.
set obs 3
drop y
confirm new variable y
confirm variable x z
keep z
confirm new variable x
confirm variable z
capture drop z if z
assert _rc == 198
capture drop z in 1
assert _rc == 198
capture drop
assert _rc == 198
capture keep
assert _rc == 198
capture drop nosuch
assert _rc == 111

* keep _all does nothing; drop _all clears everything but value labels.
keep _all
confirm variable z
drop _all
assert _N == 0
capture confirm variable z
assert _rc == 111
