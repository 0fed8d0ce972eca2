* generate and replace give the same values whether the expressions are
* evaluated over blocks of observations or one by one. Reading the target at
* a subscript (y2[1] == -99 is always false) forces the one-by-one walk.
set obs 5000
generate x = _n

* Random draws in the condition and in the expression keep their order.
set seed 123
generate y = runiform() if runiform() < .5
set seed 123
generate y2 = runiform() if runiform() < .5 + (y2[1] == -99)
assert y == y2

* Running sums accumulate only where the condition holds.
generate double s1 = sum(x) if mod(x, 3)
generate double s2 = sum(x) if mod(x, 3) + (s2[1] == -99)
assert s1 == s2
assert s1 == . if mod(x, 3) == 0
assert s1[5000] == 8336667

generate double z = x * x / 7 if x > 100 & x < 4000
generate double z2 = x * x / 7 if x > 100 & x < 4000 + (z2[1] == -99)
assert z == z2
replace z = z + x if mod(x, 7) == 0
replace z2 = z2 + x if mod(x, 7) == 0 & (z2[1] != -99)
assert z == z2
replace z = _n in 4000/5000
replace z2 = _n + (z2[1] == -99) in 4000/5000
assert z == z2
