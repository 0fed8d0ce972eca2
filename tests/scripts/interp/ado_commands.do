* describe, order and rename, typed as users type them, run the built-in
* commands and leave their results
set obs 2
generate x = 1
generate y = 2
describe
assert r(N) == 2 & r(k) == 2
quietly describe, short
assert r(N) == 2
order y
quietly describe, varlist
assert "`r(varlist)'" == "y x"
rename x z
confirm numeric variable z
capture confirm variable x
assert _rc == 111
capture rename z y
assert _rc == 110
