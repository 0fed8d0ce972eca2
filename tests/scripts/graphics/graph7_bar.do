* graph7 bar: bar values and the y range, the group limits with totals, the
* option checks, the automatic alternation of group labels and the margins
* it takes, and no observations under by()
clear
set obs 3
gen a = 3
gen b = 5
gen c = -2
gen g = _n
* ba chooses the bar chart
graph7 a b, ba
assert r(ymin) == 0 & r(ymax) == 15
* the graph box results describe the plot region: r(ax), r(bx) its columns
tokenize "`r(dbox)'", parse(",")
assert r(bx) == `3' & r(ax) == `7' - `3'
assert abs(r(ay) - (`1' - `5') / (r(ymax) - r(ymin))) < 1e-9
assert abs(r(by) - (`5' - r(ymin) * r(ay))) < 1e-9
assert r(xmin) == 0 & r(xmax) == 1
assert "`r(gbox)'" == "0,0,22376,32000,923,444,0"
* 3, 5 and -2 stacked: 0 to 3, 3 to 8 and 0 down to -2
graph7 a b c in 1, bar stack
assert r(ymin) == -2 & r(ymax) == 8
* side by side the range is that of the values
graph7 a b c in 1, bar
assert r(ymin) == -2 & r(ymax) == 5
* sums over the group; positive data take in 0, unless yscale() sets that end
graph7 a b, bar stack
assert r(ymin) == 0 & r(ymax) == 24
graph7 a b, bar stack yscale(5 .)
assert r(ymin) == 5 & r(ymax) == 24
graph7 c, bar yscale(. -9)
assert r(ymin) == -9 & r(ymax) == -6
graph7 c, bar
assert r(ymin) == -6 & r(ymax) == 0
* an empty range becomes 0 to 1; ticks, lines and labels widen the range
replace a = 0
graph7 a, bar
assert r(ymin) == 0 & r(ymax) == 1
graph7 c, bar ytick(-10) yline(2) ylabel(-1 1)
assert r(ymin) == -10 & r(ymax) == 2
* a bare ylabel takes the nice values, which may widen the range
replace a = 90 in 1
graph7 a in 1, bar ylabel
assert r(ymax) == 100
* weighted means; all weights 0 give a bar of height 0
gen w = cond(_n == 3, 2, 1)
replace a = _n
graph7 a [aw=w], bar means
assert r(ymax) == 2.25
graph7 a [aw=w] in 3, bar means
assert r(ymax) == 3
gen z = 0
graph7 a [aw=z], bar means
assert r(ymin) == 0 & r(ymax) == 1
* without by() an empty selection still draws one group of zero bars
graph7 a if g > 5, bar
assert r(ymin) == 0 & r(ymax) == 1
* option checks
cap noi graph7 a b c, bar means stack
assert _rc == 198
cap noi graph7 a, bar stack
assert _rc == 198
cap noi graph7 a, bar accumulate
assert _rc == 198
cap noi graph7 a, bar gap(11)
assert _rc == 198
cap noi graph7 a, bar gap(0)
assert _rc == 198
graph7 a, bar gap(10)
cap noi graph7 a, bar yscale(5)
assert _rc == 198
cap noi graph7 a, bar yscale(1 2 3)
assert _rc == 198
cap noi graph7 a, bar ytick(1 x)
assert _rc == 198
cap noi graph7 a, bar ylabel(1/26)
assert _rc == 198
graph7 a, bar ylabel(1/25) ytick yline
cap noi graph7 a a a a a a a, bar
assert _rc == 103
cap noi graph7 , bar
assert _rc == 102
* with by() and no usable observation: a note and return code 0
cap noi graph7 a if g > 5, bar by(g)
assert _rc == 0
* by-groups: 49 with totals make 50, 50 with totals and 51 alone are too many
clear
set obs 60
gen g = _n
gen a = 1
graph7 a if g <= 49, bar by(g) totals
assert r(ymax) == 49
cap noi graph7 a if g <= 50, bar by(g) totals
assert _rc == 134
graph7 a if g <= 50, bar by(g)
assert r(ymax) == 1
cap noi graph7 a if g <= 51, bar by(g)
assert _rc == 134
* accumulate: every group starts at the first observation
graph7 a if g <= 5, bar by(g) accumulate
assert r(ymax) == 5
* 150 bars at most
graph7 a a a a a a if g <= 25, bar by(g)
cap noi graph7 a a a a a a if g <= 26, bar by(g)
assert _rc == 134
* eight groups alternate their labels over two rows, seven do not: the
* second row of labels raises the plot region's bottom
graph7 a if g <= 7, bar by(g)
tokenize "`r(dbox)'", parse(",")
local seven `5'
graph7 a if g <= 8, bar by(g)
tokenize "`r(dbox)'", parse(",")
local eight `5'
assert `eight' < `seven'
graph7 a if g <= 8, bar by(g) noalt
tokenize "`r(dbox)'", parse(",")
assert `5' == `seven'
graph7 a if g <= 2, bar by(g) alt
tokenize "`r(dbox)'", parse(",")
assert `5' == `eight'
* seven groups with totals are eight groups
graph7 a if g <= 7, bar by(g) totals
tokenize "`r(dbox)'", parse(",")
assert `5' == `eight'
* more than two variables take a second key row at the top
graph7 a a, bar
tokenize "`r(dbox)'", parse(",")
local two `1'
graph7 a a a, bar
tokenize "`r(dbox)'", parse(",")
assert `1' > `two'
* the data must be sorted by the by() variable
replace g = 100 - g
cap noi graph7 a, bar by(g)
assert _rc == 5
