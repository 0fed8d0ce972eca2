* The store holds 2000 sersets: the 2,001st fails with code 1001, and after a
* discard the freed id is the next one taken.
set obs 1
gen x = 1
forvalues i = 1/2000 {
    quietly serset create x
}
assert r(id) == 1999
capture serset create x
assert _rc == 1001
serset drop 17
serset create x
assert r(id) == 17
serset clear
serset create x
assert r(id) == 0
