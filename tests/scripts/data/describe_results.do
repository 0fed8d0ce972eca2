* r() results and errors of _describe
set obs 6
generate int a = _n
generate str3 s = "x"
generate double b = a / 2
sort s a
_describe, varlist
assert r(N) == 6
assert r(k) == 3
assert r(width) == 13
assert r(changed) == 1
assert r(N_max) > 0 & r(k_max) >= 3 & r(widthmax) >= 13
assert "`r(varlist)'" == "a s b"
assert "`r(sortlist)'" == "s a"

* a typed list: only those names, in the order typed
_describe b a, short varlist
assert "`r(varlist)'" == "b a"

* after saving, the data are unchanged and the header names the file
save described, replace
quietly _describe
assert r(changed) == 0
assert "$S_FN" != ""

* errors
capture _describe, numbers fullnames
assert _rc == 198
capture _describe, nosuchoption
assert _rc == 198
capture _describe nosuch
assert _rc == 111
capture _describe if a > 2
assert _rc != 0

* an empty dataset
drop _all
_describe
* (assert has no observations to check here)
if r(N) != 0 | r(k) != 0 | r(width) != 0 error 9
