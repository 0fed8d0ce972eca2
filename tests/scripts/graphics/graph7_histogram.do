* graph7 histogram: the bins and their units, the all-equal range, the
* normal curve's options, log, by-groups with totals and their limits, the
* option checks, weights, and no usable observation
clear
set obs 11
gen x = _n - 1
* one variable without a type option draws a histogram
graph7 x
assert r(xmin) == 0 & r(xmax) == 10 & r(ymin) == 0
assert "`r(gbox)'" == "0,0,22376,32000,923,444,0"
tokenize "`r(dbox)'", parse(",")
assert r(bx) == `3' & abs(r(ax) - (`7' - `3') / 10) < 1e-9
assert abs(r(ay) - (`1' - `5') / (r(ymax) - r(ymin))) < 1e-9
assert abs(r(by) - (`5' - r(ymin) * r(ay))) < 1e-9
* 0 to 10 in five bins of width 2: the value 10 joins 8 and 9 in the fifth
graph7 x, bin(5) freq
assert r(ymax) == 3
graph7 x, hist bin(5)
assert abs(r(ymax) - 3/11) < 1e-12
graph7 x, bin(5) percent
assert abs(r(ymax) - 300/11) < 1e-9
* ten bins of width 1: 9 and 10 share the last
graph7 x, bin(10) freq
assert r(ymax) == 2
graph7 x, bin(2) freq
assert r(ymax) == 6
* frequencies are weighted counts
gen w = cond(x == 4, 5, 1)
graph7 x [fw=w], freq
assert r(ymax) == 6
* all values 7: the range is 7 to 8, every observation in the first bin
gen z = 7
graph7 z, freq
assert r(xmin) == 7 & r(xmax) == 8 & r(ymax) == 11
* a bare xlabel takes nice values, which widen the range
replace z = _n
graph7 z, xlabel
assert r(xmin) == 0 & r(xmax) <= 12 & r(xmax) >= 11
* ticks, lines and scales widen their pair of axes
* (bins of width 3 from -5: 7, 8, 9 and 10 in the last)
graph7 x, xscale(-5 .) rline(0.9) freq
assert r(xmin) == -5 & r(xmax) == 10 & r(ymax) == 4
graph7 x, tline(20) ytick(4) freq
assert r(xmax) == 20 & r(ymax) == 4
* the normal curve: estimated, given, and given on the log scale
graph7 x, normal
graph7 x, normal(10 2) density(300)
replace z = _n
graph7 z, log normal(100 20)
assert r(xmin) == 1 & r(xmax) == 11
* log with a value that is not positive
cap noi graph7 x, log
assert _rc == 411
* option checks
cap noi graph7 x, normal(10)
assert _rc == 198
cap noi graph7 x, normal(10 0)
assert _rc == 198
cap noi graph7 z, log normal(0 2)
assert _rc == 198
cap noi graph7 x, normal(1 2 3)
assert _rc == 198
cap noi graph7 x, bin(1)
assert _rc == 198
cap noi graph7 x, bin(51)
assert _rc == 198
cap noi graph7 x, gap(11)
assert _rc == 198
cap noi graph7 x, normal density(301)
assert _rc == 198
cap noi graph7 x, density(50)
assert _rc == 198
cap noi graph7 x, xscale(1)
assert _rc == 198
cap noi graph7 x, freq percent
assert _rc == 198
cap noi graph7 x, rescale
assert _rc == 198
cap noi graph7 x z, hist
assert _rc == 103
cap noi graph7, hist
assert _rc == 102
* by-groups: the common y range is the largest bin of every group
gen g = cond(x < 4, 1, cond(x < 8, 2, 3))
* (the third group's 8, 9 and 10 share the last bin)
graph7 x, by(g) freq
assert r(ymax) == 3 & r(xmin) == 0 & r(xmax) == 10
graph7 x, by(g) total
* (fractions per group: the third group lies wholly in the last bin)
assert r(ymax) == 1
* with rescale the ranges are those of the last group drawn
graph7 x, by(g) freq rescale
assert r(xmin) == 8 & r(xmax) == 10 & r(ymax) == 1
graph7 x, by(g) freq rescale total
assert r(xmin) == 0 & r(xmax) == 10 & r(ymax) == 3
* accumulate: every group starts at the first observation
graph7 x, by(g) freq rescale accumulate
assert r(xmin) == 0 & r(xmax) == 10 & r(ymax) == 3
* one group draws the histogram without by() (gap() defaults to 5 under by())
graph7 x, freq gap(5)
local plain "`r(dbox)'"
gen one = 1
graph7 x, by(one) freq total
assert "`r(dbox)'" == "`plain'"
* not sorted by the group variable
replace g = 4 - g
cap noi graph7 x, by(g)
assert _rc == 5
* no usable observation: nothing drawn, return code 0
graph7 x if x > 20
cap noi graph7 x if x > 20, log
assert _rc == 0
* 400 groups with totals, and 401 groups
clear
set obs 401
gen x = _n
gen g = _n
cap noi graph7 x, by(g) totals
assert _rc == 134
cap noi graph7 x in 1/400, by(g) totals
assert _rc == 134
graph7 x in 1/399, by(g) totals freq
assert r(ymax) == 80
