* graph7, oneway: the option checks and their codes, the strip and group
* limits, the no-data case, and the range the strips leave in r()
clear
set obs 21
gen x = _n
gen y = 2*_n - 30
gen c = 5
gen g = _n
label var y "Why"

* the type option and its abbreviation draw
graph7 x, oneway
assert r(xmin) == 1 & r(xmax) == 21
assert "`r(gbox)'" == "0,0,22376,32000,923,444,0"
graph7 x, o
assert r(xmin) == 1 & r(xmax) == 21
assert _result(1) == 1 & _result(2) == 21 & _result(3) == .

* variable counts: none is too few, 20 are drawn, 21 too many
cap noi graph7, o
assert _rc == 102
forvalues k = 1/19 {
    gen v`k' = _n * `k'
}
graph7 x v1-v19, o
assert r(xmin) == 1 & r(xmax) == 19*21
cap noi graph7 x y v1-v19, o
assert _rc == 103
drop v*

* option values
foreach o in "jitter(21)" "jitter(-1)" "foo" "bbox(1,2,3)" "pen(a)" {
    cap graph7 x, o `o'
    if _rc != 198 {
        di as err "`o' gave `=_rc'"
        exit 9
    }
}
graph7 x, o jitter(20) pen(3) box

* a constant variable has the range 5 to 6
graph7 c, o
assert r(xmin) == 5 & r(xmax) == 6

* the common range over all variables, or each strip's own with rescale
graph7 x y, o
assert r(xmin) == -28 & r(xmax) == 21
graph7 x y, o rescale
assert r(xmin) == -28 & r(xmax) == 12
graph7 y x, o Rescale
assert r(xmin) == 1 & r(xmax) == 21
* one strip: the range of the whole sample even with rescale
graph7 y if x > 10, o rescale
assert r(xmin) == -8 & r(xmax) == 12

* three variables by a variable of 20 values: 60 strips; 21 values: 134
replace g = 20 in 21
graph7 x y c, o by(g)
assert r(xmin) == -28 & r(xmax) == 21
replace g = _n
cap noi graph7 x y c, o by(g)
assert _rc == 134
* one variable: 21 groups plus the Total, each strip with its own range
graph7 x, o by(g) total rescale
assert r(xmin) == 1 & r(xmax) == 21
graph7 x if x < 4, o by(g) rescale
assert r(xmin) == 3 & r(xmax) == 4

* 52 groups with total are too many, 51 are not; 53 groups without it too many
clear
set obs 53
gen x = _n
gen g = _n
cap noi graph7 x, o by(g)
assert _rc == 134
replace g = 52 in 53
cap noi graph7 x, o by(g) total
assert _rc == 134
graph7 x, o by(g)
replace g = 51 in 52/53
graph7 x, o by(g) total

* no observation in any group: a message, return code 0
cap noi graph7 x if x > 100, o by(g)
assert _rc == 0
* by() of an unsorted variable
replace g = -_n
cap noi graph7 x, o by(g)
assert _rc == 5

* without by() an if that selects nothing is no observations too, as text
program define said
    args file text
    global SAID 0
    quietly file open f using `file', read text
    file read f line
    while r(eof) == 0 {
        if `"`macval(line)'"' == "`text'" global SAID 1
        file read f line
    }
    file close f
end
quietly log using ow.txt, text replace name(ow)
graph7 x if x > 100, o
log close ow
said ow.txt "no observations"
assert $SAID == 1
