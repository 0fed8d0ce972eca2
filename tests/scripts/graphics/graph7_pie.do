* graph7 pie: the variable count, the options read only with by(), the
* group limits with and without totals, samples without a positive total,
* and the results left behind
clear
set obs 130
gen a = _n
gen b = 2
forvalues i = 3/17 {
    gen v`i' = `i'
}
* 2 to 16 variables
cap noi graph7 a b v3-v16, pie
assert _rc == 0
cap noi graph7 a b v3-v17, pie
assert _rc == 103
cap noi graph7 a, pie
assert _rc == 102
* accumulate, totals and bsize() are options of by() only
cap noi graph7 a b, pie bsize(50)
assert _rc == 198
cap noi graph7 a b, pie totals
assert _rc == 198
cap noi graph7 a b, pie accumulate
assert _rc == 198
gen g = ceil(_n / 2)
cap noi graph7 a b, pie by(g) bsize(4)
assert _rc == 198
cap noi graph7 a b, pie by(nosuch)
assert _rc == 111
* pens and shadings: one digit per variable
cap noi graph7 a b, pie shading(5)
assert _rc == 198
cap noi graph7 a b, pie shading(44)
assert _rc == 0
cap noi graph7 a b, pie pen(2x)
assert _rc == 198
* 64 groups draw; with totals 63 groups and Total; 64 with totals and 65 fail
cap noi graph7 a b in 1/128, pie by(g) bsize(50) accumulate
assert _rc == 0
cap noi graph7 a b in 1/126, pie by(g) totals
assert _rc == 0
cap noi graph7 a b in 1/128, pie by(g) totals
assert _rc == 134
cap noi graph7 a b in 1/130, pie by(g)
assert _rc == 134
* one by-group: totals adds nothing
cap noi graph7 a b in 1/2, pie by(g) totals
assert _rc == 0
* a by variable out of order
gen h = -g
cap noi graph7 a b, pie by(h)
assert _rc == 5
* no observation, or no positive total: the message, return code 0
cap noi graph7 a b if a > 1000, pie
assert _rc == 0
cap noi graph7 a b if a > 1000, pie by(g)
assert _rc == 0
gen z = 0
gen m = .
cap noi graph7 z m, pie
assert _rc == 0
gen neg = -a
cap noi graph7 a neg, pie
assert _rc == 0
gen w = 0
cap noi graph7 a b [aw=w], pie
assert _rc == 0
* the graph box and the cleared results
quietly summarize a
graph7 a b, pie
assert "`r(N)'" == ""
assert "`r(gbox)'" == "0,0,22376,32000,923,444,0"
assert "$S_G1" == "0,0,22376,32000,923,444,0"
graph7 a b, pie bbox(0,0,23063,32000,570,290,0)
assert "`r(gbox)'" == "0,0,22376,32000,570,290,0"
assert "`r(dbox)'" == ""
