* Factor-variable terms in expressions: level indicators, interactions and
* products with continuous variables; missing values propagate.
clear
set obs 5
gen g = _n
replace g = . in 5
gen a = mod(_n, 2)
gen x = _n * 1.5
gen y = 2.g
gen z = 1.a#c.x
gen w = 1.a#3.g
gen v = c.x
gen u = 1b.a#2o.g
assert y == (g == 2) if g < .
assert y == . in 5
assert z == cond(a == 1, x, 0)
assert w == (a == 1 & g == 3) if g < .
assert w == . in 5
assert v == x
assert u == (a == 1 & g == 2) if g < .
capture gen q = 2.nosuch
if !(_rc == 111) error 9
capture gen q = 2D.g
if !(_rc == 198) error 9
capture gen q = 2q.g
if !(_rc == 198) error 9
