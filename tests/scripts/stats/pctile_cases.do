* _pctile cases that check themselves: the whole-position rule, altdef's
* interpolation, weighted targets on a boundary between two values.
clear
input x
1
2
3
4
end
_pctile x, p(50)
assert r(r1) == 2.5
_pctile x, p(50) altdef
assert r(r1) == 2.5
_pctile x, p(10 90) altdef
assert r(r1) == 1 & r(r2) == 4
set obs 5
replace x = 5 in 5
_pctile x, p(50)
assert r(r1) == 3
* Weights 1 1 2: the running weight reaches half of 4 exactly after the
* second value, so the median is the mean of the second and third.
clear
input x w
10 1
20 1
30 2
end
_pctile x [fweight=w], p(50)
assert r(r1) == 25
_pctile x [aweight=w], p(25 50 75)
assert r(r1) == 15 & r(r2) == 25 & r(r3) == 30
* summarize, detail reads the same routine.
quietly summarize x [fweight=w], detail
assert r(p50) == 25
* Data out of order, weights 3 on the smallest value: P = 1.5 falls inside
* its weight, P = 3 ends it exactly (the mean of 10 and 20), and the 90th
* percentile is the largest value.
clear
input x w
30 1
10 3
20 1
40 1
end
_pctile x [fweight=w], p(25 50 90)
assert r(r1) == 10 & r(r2) == 15 & r(r3) == 40
* A weight without its type is an analytic weight: the same percentiles as
* [aweight=], and altdef is then not allowed.
clear
set obs 10
generate x = _n
generate w = _n^2
_pctile x [aweight=w], p(50)
assert r(r1) == 8
_pctile x [w=w], p(50)
assert r(r1) == 8
capture _pctile x [w=w], p(50) altdef
assert _rc == 198
