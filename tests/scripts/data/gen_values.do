* generate and replace: values, storage types and promotion, checked in place.
set obs 10
generate x = _n
confirm float variable x

* A string expression without a type makes a string as wide as its longest value.
generate s = "abc"
confirm str3 variable s
assert s == "abc"
generate t = cond(x < 4, "a", "abcdef")
confirm str6 variable t
generate str u = t + t if x > 8
confirm str12 variable u
assert u == "" if x <= 8
generate str2 v = t
confirm str2 variable v
assert v == "ab" if x >= 4
* An unsized string stops at 244 characters; longer values are cut.
local ten 0123456789
generate str w = "`ten'`ten'`ten'`ten'`ten'`ten'`ten'`ten'`ten'`ten'" in 1
generate str w3 = w + w + w + "more"
confirm str244 variable w3
assert length(w3) == 244 in 1
drop w w3

* Ranges and conditions leave missing values outside.
generate y = x in 1/5
assert y == x in 1/5
assert y == . in 6/10
generate double z = x / 4 if x > 7
confirm double variable z
assert z == 2.25 in 9
assert z >= . if x <= 7
generate str = 5
confirm float variable str

* Errors.
capture generate a b = 1
assert _rc == 103
capture generate x = 1
assert _rc == 110
capture generate double d = "a"
assert _rc == 109
capture generate str w = x
assert _rc == 109
version 7: capture generate w = "abc"
assert _rc == 109

* replace promotes integer types to hold new values.
generate byte b = 1
replace b = 1000 in 1
confirm int variable b
assert b == 1000 in 1
assert b == 1 in 2/10
generate byte c = 1
replace c = 1000 in 1, nopromote
confirm byte variable c
assert c == . in 1
replace c = 2.5 in 2
confirm float variable c
assert c == 2.5 in 2
generate long l = 1
replace l = 2.5 in 3
confirm double variable l
generate int i = 1
replace i = 40000 in 4
confirm long variable i
assert i == 40000 in 4

* Strings widen on replace, or are cut with nopromote.
replace s = "longer text" in 2
confirm str11 variable s
assert s == "longer text" in 2
assert s == "abc" in 1
replace s = "a much longer text" in 3, nopromote
assert s == "a much long" in 3

* Each observation sees the values replaced before it.
replace x = 1
replace x = x[_n-1] + 1 in 2/10
assert x == _n

capture replace x y = 1
assert _rc == 103
capture replace s = 1
assert _rc == 109
capture replace x = 1, bogus
assert _rc == 198
