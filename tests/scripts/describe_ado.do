* describe, typed as users type it, runs the built-in describe and leaves its results
set obs 2
generate x = 1
describe
assert r(N) == 2 & r(k) == 1
quietly describe, short
assert r(N) == 2
