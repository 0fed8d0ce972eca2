* expand and count: copies, rounding, the counts that are ignored, the
* generate() marker and the limit on the number of observations.
set obs 3
generate a = _n
expand 2
count
assert r(N) == 6
count if a == 1
assert r(N) == 2
expand 2.6 in 1
count
assert r(N) == 8
expand cond(a == 2, 0, cond(a == 3, -1, .)), generate(dup)
assert dup == 0
count
assert r(N) == 8
capture expand 3e9
assert _rc == 459
count
assert r(N) == 8
expand 2 if a == 3, generate(new)
count if new == 1
assert r(N) == 2
assert a == 3 if new
