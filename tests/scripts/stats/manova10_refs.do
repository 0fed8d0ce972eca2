* Coefficient references into version-10 manova results: levels name the
* design columns (values 0, 1, 2 are levels 1, 2, 3), the equation picks the
* dependent variable, and _cons carries the dependent variable's mean
set obs 40
generate a = mod(_n, 3)
generate b = mod(floor(_n/3), 2) + 1
generate double y1 = a*2 + b + mod(_n*7, 11)/3
generate double y2 = a - b*0.5 + mod(_n*5, 13)/4
quietly _manova10 y1 y2 = a b
assert _b[a[2]] == el(e(B), 3, 1)
assert [y2]_b[a[1]] == el(e(B), 2, 2)
assert [y2]_b[b[2]] == 0
summarize y1, meanonly
assert reldif([y1]_b[_cons], el(e(B), 1, 1) + r(mean)) < 1e-12
matrix V = e(V)
assert reldif(_se[a[2]]^2, V[3, 3]) < 1e-12
capture display _b[a[7]]
assert _rc == 111
capture display [y3]_b[a[1]]
assert _rc != 0
