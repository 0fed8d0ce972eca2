* compress and _recast: storage types, values, formats, positions.
set obs 3
generate double d123 = _n
generate double dfrac = _n / 2
generate double d200 = _n * 100
generate double dlong = _n * 50000
generate float f40k = 40000
generate int i5 = _n - 2
generate double dmiss = .
generate str20 s7 = "abcdefg" in 2
generate str20 e = ""
generate str4 full = "abcd"
compress
confirm byte variable d123
confirm double variable dfrac
confirm int variable d200
confirm long variable dlong
confirm float variable f40k
confirm byte variable i5
confirm byte variable dmiss
confirm str7 variable s7
confirm str1 variable e
confirm str4 variable full
assert d123 == _n
assert dlong == _n * 50000
assert s7 == "abcdefg" in 2
assert dmiss == .

* _recast: values that do not fit become missing; strings are cut.
generate double big = 1000 * _n
_recast byte big
confirm byte variable big
assert big == .
_recast str3 s7
assert s7 == "abc" in 2
capture _recast str5 d123
if !(_rc == 109) error 9
capture _recast double s7
if !(_rc == 109) error 9
capture _recast bogus d123
if !(_rc == 198) error 9
capture _recast byte
if !(_rc == 198) error 9
capture _recast byte d123 e
if !(_rc == 198) error 9
drop _all
capture compress
if !(_rc == 3) error 9
