* The : serset macro function and its hit tests.
set obs 3
capture local v : serset N
assert _rc == 198
capture local v : serset N extra
assert _rc == 198
capture local v : serset varnames
assert _rc == 198

gen a = 1
gen b = _n - 1
gen str12 s = "x"
gen double d = .
serset create a b s d, omitnothing
local v : serset varnames
assert "`v'" == "a b s d"
local v : serset N
assert `v' == 3
local v : serset k
assert `v' == 4
local v : serset id extra words
assert `v' == 0
local v : serset varnum d
assert `v' == 4
local v : serset type s
assert "`v'" == "str12"
local v : serset type d
assert "`v'" == "double"
local v : serset format a
assert "`v'" == "%9.0g"
local v : serset min d
assert "`v'" == "."
set dp comma
local v : serset max b
set dp period
assert "`v'" == "2"
replace b = 2.5 in 3
serset create a b
set dp comma
local v : serset max b
set dp period
assert "`v'" == "2.5"
capture local v : serset bogus
assert _rc == 198
capture local v : serset min nosuch
assert _rc == 111

* hit tests (variables counted from 0; the index k names no variable)
serset 0
* inarea with base 0 over (1,0), (1,1), (1,2)
local v : serset inarea 0 1 0.5 1 0 0 0 0
assert `v' == 1
local v : serset inarea 0 1 1.5 1 0 0 0 0
assert `v' == 0
* a missing base closes the run with a straight edge: a vertical line has no area
local v : serset inarea 0 1 0.5 1 . 0 0 0
assert `v' == 0
* onpoints: bounds included; widths 0 match only the exact point
local v : serset onpoints 0 1 1 1 0 0 0 0
assert `v' == 2
local v : serset onpoints 0 1 1.5 2 1 0 0 0
assert `v' == 3
local v : serset onpoints 0 1 1.6 2 1 0 0 0
assert `v' == 0
local v : serset onpoints 0 4 1 1 0 0 0 0
assert `v' == 0
* onlines: on the line, and beyond its last end
local v : serset onlines 0 1 1 1.5 0.1 1 0 0 0 1
assert `v' == 1
local v : serset onlines 0 1 1 2.01 0.1 1 0 0 0 1
assert `v' == 0
capture local v : serset onpoints x 1 1 1 0 0 0 0
assert _rc == 198
capture local v : serset onpoints 0 5 1 1 0 0 0 0
assert _rc == 198
capture local v : serset onpoints 0 1 1 1 0 0 0 0 9
assert _rc == 198

* onlines with a gap: skipmiss joins the points around it
clear
set obs 3
gen x = _n
gen y = cond(_n == 2, ., 0)
serset create x y, omitnothing
local v : serset onlines 0 1 2 0 0.1 1 1 0 0 1
assert `v' == 1
local v : serset onlines 0 1 2 0 0.1 1 0 0 0 1
assert `v' == 0
* step forms: mode 2 goes up first, mode 3 across first
clear
set obs 2
gen x = _n - 1
gen y = _n - 1
serset create x y
local v : serset onlines 0 1 0 0.5 0.1 1 0 0 0 2
assert `v' == 1
local v : serset onlines 0 1 0 0.5 0.1 1 0 0 0 3
assert `v' == 0
local v : serset onlines 0 1 0.5 0 0.1 1 0 0 0 3
assert `v' == 1
* onpclines: the segment of each observation
clear
set obs 2
gen x1 = 0
gen y1 = _n
gen x2 = 2
gen y2 = _n
serset create x1 y1 x2 y2
local v : serset onpclines 0 1 2 3 1 2 0.1 1 0 0
assert `v' == 2
local v : serset onpclines 0 1 2 3 3 2 0.1 1 0 0
assert `v' == 0
* inrarea and inpolyarea: the band between two lines
local v : serset inrarea 0 2 1 1 1.5 0 0 0
assert `v' == 1
local v : serset inrarea 0 2 1 3 1.5 0 0 0
assert `v' == 0
local v : serset inpolyarea 0 1 2 3 1 1.5 0 0 0
assert `v' == 1
local v : serset inpolyarea 0 1 2 3 1 2.5 0 0 0
assert `v' == 0
