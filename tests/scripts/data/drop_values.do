* drop and keep of observations and variables, checked in place.
set obs 10
generate x = _n
generate y = mod(_n, 2)
generate z = 1
keep in 3/5
if !(_N == 3) error 9
assert x == _n + 2
drop in 1/l
if !(_N == 0) error 9
set obs 10
replace x = _n
replace y = mod(_n, 2)
drop if y
if !(_N == 5) error 9
assert x == 2 * _n
keep if x > 4 in 1/4
if !(_N == 2) error 9
assert x[1] == 6 & x[2] == 8
drop if 1
if !(_N == 0) error 9

* Variables.
set obs 3
drop y
confirm new variable y
confirm variable x z
keep z
confirm new variable x
confirm variable z
capture drop z if z
if !(_rc == 198) error 9
capture drop z in 1
if !(_rc == 198) error 9
capture drop
if !(_rc == 198) error 9
capture keep
if !(_rc == 198) error 9
capture drop nosuch
if !(_rc == 111) error 9

* keep _all does nothing; drop _all clears everything but value labels.
keep _all
confirm variable z
drop _all
if !(_N == 0) error 9
capture confirm variable z
if !(_rc == 111) error 9
