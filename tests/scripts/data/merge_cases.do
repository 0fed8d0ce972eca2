* merge: key matching and the codes, update, repeated keys, and failures
* that leave the data in memory as they were.
set obs 4
generate id = _n + 1
generate b = 10 * _n
generate str5 s = "u" + string(_n) + "xyz"
sort id
save u1
clear
set obs 3
generate id = 2 * _n
generate a = _n
generate str3 s = "m"
generate b = 5 in 2
sort id
save m1

merge id using u1
assert _N == 5
assert _merge == 3 if id == 2 | id == 4
assert _merge == 1 if id == 6
assert _merge == 2 if id == 3 | id == 5
assert a == . if _merge == 2
confirm str5 variable s
assert s == "u1xyz" if id == 2
assert b == 30 if id == 4

* update fills missing values only; replace overrides
use m1, clear
merge id using u1, update keep(b)
assert b == 10 & _merge == 4 if id == 2
assert b == 5 & _merge == 5 if id == 4
assert s == "m" in 1/3
use m1, clear
merge id using u1, update replace keep(b) _merge(how)
assert b == 30 & how == 5 if id == 4

* without keys: by position
use m1, clear
merge using u1, nokeep
assert _N == 3 & _merge == 3
assert id == _n + 1

* a repeated using key: the second match becomes a copy of the master observation
clear
set obs 3
generate id = cond(_n < 3, 2, 4)
generate c = _n
sort id
save u2
use m1, clear
merge id using u2, keep(c)
assert _N == 4
assert c == 2 & a == 1 & id == 2 in 4
capture merge id using u2, uniqusing
assert _rc == 110
use m1, clear
capture merge id using u2, uniqusing keep(c) _merge(m2)
assert _rc == 459
assert _N == 3
capture confirm variable c
assert _rc != 0

* string against numeric, and keys that do not lead the sort order
clear
set obs 1
generate str2 b = "x"
capture merge using u1
assert _rc == 106
assert _N == 1 & b == "x"
confirm str2 variable b
capture confirm variable _merge
assert _rc != 0
use m1, clear
capture merge a using u1
assert _rc == 5
