* Coefficient references and matrix subscripts find a column as the stripe
* matches an element: a plain name finds its omitted column, a level finds its
* base column, and the parts of an interaction may come in any order; a mark
* the text carries must hold.
clear
set obs 20
generate double y = _n + mod(_n * 7, 5)
generate x1 = mod(_n, 4)
generate x2 = x1 * 2
generate a = 1 + mod(_n, 2)
generate b = 1 + mod(_n, 3)
quietly _regress y x1 x2
local names : colfullnames e(b)
assert "`names'" == "o.x1 x2 _cons"
assert _b[x1] == 0 & _b[o.x1] == 0 & _se[x1] == 0
capture display _b[o.x2]
assert _rc == 111
quietly _regress y i.b
assert _b[1.b] == 0 & _b[1b.b] == 0
quietly _regress y i.a#i.b
matrix m = e(b)
local j = colnumb(m, "2.a#2.b")
assert `j' == 5
foreach t in "2.b#2.a" "2.a#2.b" {
	assert _b[`t'] == m[1, `j'] & _se[`t'] > 0
	assert colnumb(m, "`t'") == `j'
	matrix z = m[1, "`t'"]
	assert z[1, 1] == m[1, `j']
}
assert _b[1b.b#2.a] == m[1, 4]
capture display _b[2b.b#2.a]
assert _rc == 111
capture matrix z = m[1, "3.b#3.a"]
assert _rc == 111
