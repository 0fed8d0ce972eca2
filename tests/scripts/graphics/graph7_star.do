* graph7 star: the variable count, the select(), label() and bsize()
* options, the 81-star limit, unusable observations, the observations that
* select() names before the command's range, and the results left behind
clear
set obs 90
gen a = _n
gen b = mod(_n, 7)
forvalues i = 3/17 {
    gen v`i' = `i' * _n
}
* 2 to 16 variables
cap noi graph7 a b v3-v16 in 1/4, star
assert _rc == 0
cap noi graph7 a b v3-v17 in 1/4, star
assert _rc == 103
cap noi graph7 a in 1/4, star
assert _rc == 102
* 81 usable observations fill a 9 x 9 grid; 82 are too many
cap noi graph7 a b in 1/81, star
assert _rc == 0
cap noi graph7 a b in 1/82, star
assert _rc == 134
cap noi graph7 a b, star select(9 91)
assert _rc == 134
* an observation with a missing value gets no star and no cell
replace b = . in 82
cap noi graph7 a b in 1/82, star
assert _rc == 0
cap noi graph7 a b if a != 5 in 1/83, star
assert _rc == 0
replace b = mod(_n, 7) in 82
* select(): first and last observation, missing keeps the range's end
cap noi graph7 a b, star select(0 5)
assert _rc == 198
cap noi graph7 a b, star select(6 5)
assert _rc == 198
cap noi graph7 a b, star select(3 3)
assert _rc == 0
cap noi graph7 a b, star select(10 .)
assert _rc == 0
cap noi graph7 a b, star select(9 .)
assert _rc == 134
cap noi graph7 a b, star select(. 81)
assert _rc == 0
cap noi graph7 a b, star select(2.9 82.7)
assert _rc == 0
cap noi graph7 a b, star sel(x)
assert _rc == 198
cap noi graph7 a b, star select(1 2 3)
assert _rc == 198
* observations that select() names before the command's range count for
* the grid like the others: 1..85 are 85 stars
cap noi graph7 a b in 5/85, star select(1 .)
assert _rc == 134
cap noi graph7 a b in 5/81, star select(1 .)
assert _rc == 0
cap noi graph7 a b if a != 2 in 5/82, star select(1 .)
assert _rc == 0
* label(): a variable by unique abbreviation, at most 8 characters
label define ab 1 "one" 2 "two"
gen lab = mod(_n, 2) + 1
label values lab ab
gen str5 name = "n" + string(_n)
cap noi graph7 a b in 1/4, star label(lab)
assert _rc == 0
cap noi graph7 a b in 1/4, star la(nam)
assert _rc == 0
cap noi graph7 a b in 1/4, star label(nosuch)
assert _rc == 111
cap noi graph7 a b in 1/4, star label(v)
assert _rc == 111
cap noi graph7 a b in 1/4, star label(abcdefghi)
assert _rc == 198
cap noi graph7 a b in 1/4, star l(a)
assert _rc == 198
* pen() and bsize()
cap noi graph7 a b in 1/4, star pen(5)
assert _rc == 0
cap noi graph7 a b in 1/4, star pen(x)
assert _rc == 198
cap noi graph7 a b in 1/4, star bsize(800)
assert _rc == 0
cap noi graph7 a b in 1/4, star bsize(4)
assert _rc == 198
* no usable observation: the message and return code 0
cap noi graph7 a b if a > 1000, star
assert _rc == 0
gen m = .
cap noi graph7 a m, star
assert _rc == 0
* a string variable charts nothing
cap noi graph7 a name, star
assert _rc == 0
* constant variables (4 and 0) and titles
gen four = 4
gen zero = 0
cap noi graph7 four zero a in 1/9, star t1title(Stars) b2title(below)
assert _rc == 0
* the graph box and the cleared results
quietly summarize a
graph7 a b in 1/4, star
assert "`r(N)'" == ""
assert "`r(gbox)'" == "0,0,22376,32000,923,444,0"
assert "$S_G1" == "0,0,22376,32000,923,444,0"
graph7 a b in 1/4, star bbox(0,0,23063,32000,570,290,0)
assert "`r(gbox)'" == "0,0,22376,32000,570,290,0"
assert "`r(dbox)'" == ""
