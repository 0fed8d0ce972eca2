* serset create, set, report, discard, drop, reset_id and use: ids, results,
* the omit rules and the store's limits.
set obs 12
gen y = _n * 10
gen x = _n
replace y = . in 3/12
replace x = . in 3/12
gen str5 s = "ab"

* ten consecutive all-missing observations give one row by default
serset create y x
assert r(N) == 3 & r(k) == 2 & r(id) == 0
serset create y x, omitnothing
assert r(N) == 12 & r(id) == 1
serset cr y x, omitanymiss
assert r(N) == 2 & r(id) == 2
serset create y x, omitallmiss
assert r(N) == 2
serset create s s, omitallmiss
assert r(N) == 0
serset create y x if 0
assert r(N) == 0 & r(k) == 2 & r(id) == 5
serset create y x, sort(y) omitnothing
assert serset(1, 1) == 10 & serset(1, 3) == .

capture serset c
assert _rc == 199
capture serset create y x, omitanymiss omitnothing
assert _rc == 198
capture serset create y x, bogus
assert _rc == 198

* report, set and a bare id
serset 0
assert r(N) == 3 & r(id) == 0
serset set 1
assert r(N) == 12
capture serset 1999
assert _rc == 111
capture serset set 5 extra
assert _rc == 198
serset
assert r(id) == 1 & r(N) == 12

* discard keeps the serset stored; a bare id reopens it with its rows
serset discard
serset
assert r(id) == -1
capture serset drop
assert _rc == 198
serset 1
assert r(N) == 12 & serset(2, 2) == 2 & serset(1, 12) == .
assert serset(3, 1) == . & serset(1, 13) == . & serset(., 1) == .

* the lowest free id is taken
serset drop 2/3
serset create y x
assert r(id) == 2
serset reset_id 2
assert r(id) == 2
serset reset_id 40
serset
assert r(id) == 40
capture serset reset_id 1
assert _rc == 111
capture serset reset_id 2000
assert _rc == 111
serset create y x
assert r(id) == 2

* rows of at most 1,600 bytes: six str244 and a str136 are accepted, one
* byte more is refused and no serset is current afterwards
clear
set obs 2
forvalues i = 1/6 {
    gen str244 s`i' = "x"
}
gen str136 s7 = "y"
gen byte b = 1
serset create s1-s7, omitnothing
assert r(N) == 2 & r(k) == 7
assert strserset(7, 2) == "y" & strserset(1, 1) == "x" & serset(7, 1) == .
capture serset create s1-s7 b, omitnothing
assert _rc == 103
serset
assert r(id) == -1

* use: names with operators and names already taken
clear
set obs 3
gen t = _n
sort t
char _dta[_TStvar] t
char _dta[_TSdelta] 1
gen x = _n * 2
gen L_x = -_n
serset create L.x L_x
serset use, clear
confirm variable L_x L_x1
assert "`r(varnames)'" == "L_x L_x1"
assert L_x[2] == 2 & L_x1[2] == -2 & L_x[1] == .
capture serset use
assert _rc == 4
serset use, clear

* drop 0/1999 discards everything without complaint
serset drop 0/1999
serset
assert r(id) == -1
capture serset 0
assert _rc == 111

* discard clears the store
gen x = 1
serset create x
serset create x
discard
serset
assert r(id) == -1
capture serset 1
assert _rc == 111
