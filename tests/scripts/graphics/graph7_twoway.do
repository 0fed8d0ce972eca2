* graph7 twoway: messages, return codes and r() results of the default
* old-style graph, one graph and by() groups
clear
set obs 20
gen x = _n
gen y = x^2
gen y0 = x - 1
gen z = 100 - x
* one graph: the results describe the plotted variable's scale
graph7 y x
assert r(ymin) == 1 & r(ymax) == 400 & r(xmin) == 1 & r(xmax) == 20
* row = ay*y + by maps the range onto the plot box r(dbox), bottom to top
local r0 : word 1 of `=subinstr("`r(dbox)'", ",", " ", .)'
local r1 : word 3 of `=subinstr("`r(dbox)'", ",", " ", .)'
assert abs(r(ay) * r(ymin) + r(by) - `r1') < 1e-6
assert abs(r(ay) * r(ymax) + r(by) - `r0') < 1e-6
assert r(ay) < 0 & r(ax) > 0
assert "`r(gbox)'" == "0,0,22376,32000,923,444,0"
assert _result(1) == 1 & _result(2) == 400 & _result(9) == .
* the graph can be exported
translate @Graph tw.png, replace
confirm file tw.png
* too many y variables
forvalues i = 1/20 {
    gen v`i' = `i'
}
cap noi graph7 v1-v20 y x
assert _rc == 103
drop v*
* ylog with a zero y value
cap noi graph7 y0 x, ylog
assert _rc == 411
cap noi graph7 y x, xlog ylog
assert _rc == 0
* key1() with two c() elements
cap noi graph7 y x, key1(c(l) c(l) "a")
assert _rc == 198
* xscale() widens the range, with two numbers only
graph7 y x, xscale(0 100)
assert r(xmin) == 0 & r(xmax) == 100
cap noi graph7 y x, xscale(0 100 3)
assert _rc == 198
replace x = x - 6 in 1
graph7 y x, xscale(0 100)
assert r(xmin) == -5 & r(xmax) == 100
replace x = 1 in 1
* given and nice labels widen the range; nice labels of 1..400 run 0..400
graph7 y x, ylabel(-50 1000)
assert r(ymin) == -50 & r(ymax) == 1000
graph7 y x, ylabel
assert r(ymin) == 0 & r(ymax) == 400
* reversal swaps the ends
graph7 y x, yreverse xreverse
assert r(ymin) == 400 & r(ymax) == 1 & r(xmin) == 20 & r(xmax) == 1
* rescale with three y variables: the y and r axis options are not read
cap noi graph7 y y0 z x, rescale ylabel
assert _rc == 198
* (every range reversed, the last one 80..99 among them)
cap noi graph7 y y0 z x, rescale yreverse
assert _rc == 0
assert r(ymin) == 99 & r(ymax) == 80
* one common scale: the last variable is drawn on the union of the ranges
graph7 y z x
assert r(ymin) == 1 & r(ymax) == 400
* rscale(0 10): the second variable on the right axis, widened to 0..19
graph7 y y0 z x, rscale(0 10)
assert r(ymin) == 80 & r(ymax) == 99
graph7 y y0 x, rscale(0 10)
assert r(ymin) == 0 & r(ymax) == 19
* box and rbox are read with one y variable only (box is a twoway option
* together with twoway only)
graph7 y x, twoway box
graph7 y x, rbox
cap noi graph7 y z x, twoway box
assert _rc == 198
cap noi graph7 y z x, rbox
assert _rc == 198
* options and their ranges
graph7 y x, border nojunk
graph7 y x, noaxis
* border is read only when neither axis nor noaxis is given
cap noi graph7 y x, border noaxis
assert _rc == 198
graph7 y z x, twoway connect(l[-]l) symbol(Oi) pen(23) jitter(5) sort oneway
graph7 y z y0 x, connect(||.)
* symbol() fills 20 records whatever the number of y variables: 20 letters
* are taken (the unused ones ignored), 21 are too many
graph7 y x, symbol(OSTodpx.iOSTodpx.iOS)
cap noi graph7 y x, symbol(OSTodpx.iOSTodpx.iOST)
assert _rc == 198
cap noi graph7 y x, jitter(31)
assert _rc == 198
cap noi graph7 y x, gap(11)
assert _rc == 198
cap noi graph7 y x, connect(||)
assert _rc == 198
graph7 y x, connect(s) bands(10)
graph7 y x, connect(m)
cap noi graph7 y x, bsize(50)
assert _rc == 198
* by() with one value: one graph
gen g = 1
graph7 y x, by(g) total
assert r(xmin) == 1 & r(xmax) == 20
* by() groups: the results describe the last cell (the Total graph)
replace g = ceil(_n / 5)
graph7 y x, by(g) total
assert r(xmin) == 1 & r(xmax) == 20 & r(ymin) == 1 & r(ymax) == 400
local tot_by = r(by)
* with Rescale each group has its own scales: the last group 16..20
graph7 y x, by(g) Rescale
assert r(xmin) == 16 & r(xmax) == 20 & r(ymin) == 256 & r(ymax) == 400
* accumulate: the last group holds all observations
graph7 y x, by(g) Rescale accumulate
assert r(xmin) == 1 & r(xmax) == 20
graph7 y x, by(g) bsize(50) accumulate
graph7 y x, by(g) saving(f)
confirm file f.gph
* unsorted by variable
replace g = 6 - g
cap noi graph7 y x, by(g)
assert _rc == 5
* total with 399 groups draws 400 cells; with 400 groups 134
clear
set obs 399
gen g = _n
gen x = _n
gen y = _n
graph7 y x, by(g) total
set obs 400
replace g = _n
replace x = _n
replace y = _n
graph7 y x, by(g)
cap noi graph7 y x, by(g) total
assert _rc == 134
* by() groups with no observation at all: "no observations" and 2000
cap noi graph7 y x if 0, by(g)
assert _rc == 2000
