* graph7 box: the y range and the transform left behind, the range of
* values all equal (all -1 included), the option checks, the group and box
* limits, no usable observation, and which drawer b, box and bar choose
clear
set obs 9
gen a = _n
gen g = 1
* b chooses the box chart; without the zero rule the range is that of the data
graph7 a, b
assert r(ymin) == 1 & r(ymax) == 9
assert "`r(gbox)'" == "0,0,22376,32000,923,444,0"
assert "`r(dbox)'" == ""
* r(ay) and r(by) place ymin on a lower row than ymax
assert r(ay) < 0
assert r(ay) * 1 + r(by) > r(ay) * 9 + r(by)
* with box and bar together the box chart is chosen, and it reports bar as
* not allowed (graph7_types shows the message)
cap noi graph7 a, box bar
assert _rc == 198
graph7 a, bar
assert r(ymin) == 0 & "`r(dbox)'" != ""
* an outside value widens the range like any other value
replace a = 40 in 9
graph7 a, box
assert r(ymin) == 1 & r(ymax) == 40
* ticks, lines and labels widen the range; yscale() too
graph7 a, box ylabel(0 50) ytick(-5) yline(60)
assert r(ymin) == -5 & r(ymax) == 60
graph7 a, box yscale(-10 .)
assert r(ymin) == -10 & r(ymax) == 40
* all values equal: ymax = 2 ymax + 1
replace a = 5
graph7 a, box
assert r(ymin) == 5 & r(ymax) == 11
* all values -1 would leave the range empty: it becomes -1 to 0
replace a = -1
graph7 a, box
assert r(ymin) == -1 & r(ymax) == 0
assert r(ay) < . & r(by) < .
graph7 a, box ylabel
assert r(ymin) == -1 & r(ymax) == 0
* a box of one observation draws only its outside marker
graph7 a in 1, box
* widths by counts, their roots, jitter, symbols and text markers
replace a = _n
replace g = cond(_n <= 2, 1, 2)
graph7 a, box by(g) vwidth
graph7 a, box by(g) vwidth root jitter
graph7 a, box by(g) totals accumulate symbol(T) psize(200) trim(3)
graph7 a, box symbol([g]) pen(5) gap(1)
graph7 a [fw=g], box by(g) alt
* option checks
cap noi graph7 a, box gap(11)
assert _rc == 198
cap noi graph7 a, box gap(0)
assert _rc == 198
cap noi graph7 a, box trim(33)
assert _rc == 198
cap noi graph7 a, box psize(4)
assert _rc == 198
cap noi graph7 a, box psize(801)
assert _rc == 198
cap noi graph7 a, box yscale(5)
assert _rc == 198
cap noi graph7 a, box pen(x)
assert _rc == 198
cap noi graph7 a, box symbol(Q)
assert _rc == 198
* root belongs to vwidth, accumulate and totals to by()
cap noi graph7 a, box root
assert _rc == 198
cap noi graph7 a, box totals
assert _rc == 198
cap noi graph7 a a a a a a a, box
assert _rc == 103
cap noi graph7 , box
assert _rc == 102
* no usable value in any box: "no observations" through the standard
* message of 2000, which hands back 0; nothing is drawn, so the results of
* the last chart stay
gen m = .
graph7 a, box
cap noi graph7 m, box
assert _rc == 0
assert r(ymin) == 1 & r(ymax) == 9
* with by() and no observation: a note and return code 0
cap noi graph7 a if g > 5, box by(g)
assert _rc == 0
* groups: 49 with totals make 50, 50 with totals and 51 alone are too many;
* 150 boxes at most
clear
set obs 60
gen g = _n
gen a = 1
graph7 a if g <= 49, box by(g) totals
cap noi graph7 a if g <= 50, box by(g) totals
assert _rc == 134
graph7 a if g <= 50, box by(g)
cap noi graph7 a if g <= 51, box by(g)
assert _rc == 134
graph7 a a a a a a if g <= 25, box by(g)
cap noi graph7 a a a a a a if g <= 26, box by(g)
assert _rc == 134
* the data must be sorted by the by() variable
replace g = 100 - g
cap noi graph7 a, box by(g)
assert _rc == 5
