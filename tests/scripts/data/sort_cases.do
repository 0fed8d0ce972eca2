* sort: numbers before missing values in letter order, strings by bytes,
* stable ties, in ranges, index() restoring an order, and the errors.
set obs 8
generate x = cond(_n == 1, .b, cond(_n == 2, ., cond(_n == 3, .a, 9 - _n)))
generate id = _n
sort x
assert x == _n if _n <= 5
assert x[6] == . & x[7] == .a & x[8] == .b
generate s = cond(mod(_n, 3) == 0, "a", cond(mod(_n, 3) == 1, "B", "ab"))
sort s
assert s == "B" if _n <= 3
assert s == "a" if _n > 3 & _n <= 5
generate g = mod(_n, 2)
sort id
sort g, stable
assert id < id[_n + 1] if g == g[_n + 1] & _n < _N
capture sort x, index(id) stable
assert _rc == 198
capture sort x in 1/3, index(id)
assert _rc == 198
capture sort x, nosuch
assert _rc == 198
capture sort x if x > 1
assert _rc != 0
* sort of a range leaves the rest alone
sort id
generate r = 9 - _n
sort r in 3/5
assert id == cond(_n == 3, 5, cond(_n == 5, 3, _n))
* index() puts the recorded order back under the leading keys
sort id
generate long ix = _n
sort r
sort g, index(ix)
assert g <= g[_n + 1] if _n < _N
assert ix < ix[_n + 1] if g == g[_n + 1] & _n < _N
sort id
assert ix == _n
