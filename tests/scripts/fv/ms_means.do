* Column means of an equation's elements checked against direct
* computations, the chain-rule ranges and intercepts, and derivatives of
* the linear prediction.
clear
set obs 20
gen x = mod(_n * 7, 11) / 3
gen z = mod(_n, 4)
gen a = mod(_n, 3) + 1
gen w = mod(_n, 5) + 1
gen y = x + z + a

matrix b = (1, 2, 3, 4, 5)
matrix colnames b = x 1b.a 2.a 3.a _cons
_ms_means b
matrix mn = r(means)
assert r(N) == 20
quietly summarize x
assert reldif(mn[1,1], r(mean)) < 1e-14
forvalues l = 2/3 {
    quietly count if a == `l'
    assert reldif(mn[1, `l' + 1], r(N) / 20) < 1e-14
}
* the base level is marked omitted: 0 unless ignoreomit
assert mn[1,2] == 0 & mn[1,5] == 1
_ms_means b, ignoreomit
matrix mn = r(means)
quietly count if a == 1
assert reldif(mn[1,2], r(N) / 20) < 1e-14
local names : colnames mn
assert "`names'" == "x 1b.a 2.a 3.a _cons"

* weighted and restricted samples
_ms_means b if z > 0 [fw=w]
matrix mn = r(means)
quietly summarize x if z > 0 [fw=w]
assert reldif(mn[1,1], r(mean)) < 1e-14 & r(N) == r(sum_w)
quietly summarize w if z > 0
local sw = r(sum)
_ms_means b if z > 0 [fw=w]
assert r(N) == `sw'
quietly summarize w if z > 0 & a == 2
assert reldif(mn[1,3], r(sum) / `sw') < 1e-14
_ms_means b in 1/10 [aw=w]
assert r(N) == 10

* the second equation, alone and placed in the whole stripe
matrix e2 = (1, 2, 3, 4)
matrix colnames e2 = eq1:x eq1:_cons eq2:z eq2:_cons
_ms_means e2, equation(#2)
matrix mn = r(means)
quietly summarize z
assert colsof(mn) == 2 & reldif(mn[1,1], r(mean)) < 1e-14 & mn[1,2] == 1
_ms_means e2, equation(#2) fill0
matrix mn = r(means)
assert colsof(mn) == 4 & mn[1,1] == 0 & mn[1,2] == 0 & mn[1,4] == 1
quietly summarize z
assert reldif(mn[1,3], r(mean)) < 1e-14
local names : colfullnames mn
assert "`names'" == "eq1:x eq1:_cons eq2:z eq2:_cons"
_ms_means e2, equation(eq1)
matrix mn = r(means)
quietly summarize x
assert reldif(mn[1,1], r(mean)) < 1e-14

* an omitted element keeps 0 unless ignoreomit
matrix o = (1, 0, 3)
matrix colnames o = x o.z _cons
_ms_means o
matrix mn = r(means)
assert mn[1,2] == 0
_ms_means o, ignoreomit
matrix mn = r(means)
quietly summarize z
assert reldif(mn[1,2], r(mean)) < 1e-14

* estimates reached by eclass, and the refusals
_regress y x i.a
_ms_means b, eclass
matrix mn = r(means)
quietly summarize x
assert reldif(mn[1,1], r(mean)) < 1e-14
matrix nf = (1, 2)
matrix colnames nf = nosuch _cons
capture noisily _ms_means nf
assert _rc == 111
_ms_means nf, allownotfound
capture noisily _ms_means nomatrix
assert _rc == 111
capture _ms_means
assert _rc == 100
capture _ms_means abcdefghijabcdefghijabcdefghijabcd
assert _rc == 198
capture noisily _ms_means e2, equation(eq9)
assert _rc == 303

* _ms_chainrule: ranges, the constant as intercept, a column that is never 0
matrix c = (1, 2, 3, 4, 5)
matrix colnames c = y1:x y1:_cons y2:z y2:w y3:x
_ms_chainrule c
matrix cr = r(chainrule)
assert r(any) == 1 & r(all) == 0
assert rowsof(cr) == 3 & colsof(cr) == 3
assert cr[1,1] == 1 & cr[1,2] == 2 & cr[1,3] == 2
* z is 0 in some observations, w never: w is the intercept of y2
assert cr[2,1] == 3 & cr[2,2] == 4 & cr[2,3] == 4
* x is 0 at some observation, so y3 has none
quietly count if x == 0
assert r(N) > 0
assert cr[3,1] == 5 & cr[3,2] == 5 & cr[3,3] == 0
* restricted to observations where x is never 0 it qualifies
_ms_chainrule c if x != 0
matrix cr = r(chainrule)
assert cr[3,3] == 5 & r(all) == 1
capture _ms_chainrule c [fw=w]
assert _rc != 0

* _ms_dzb_dx: b1 on _cons for x, 2 b2 on x for x#x, 0 for z
matrix d = (1.5, 2.5, 3.5)
matrix colnames d = x c.x#c.x z
_ms_dzb_dx x, matrix(d)
matrix g = r(b)
assert g[1,1] == 1.5 & g[1,2] == 5 & g[1,3] == 0
local names : colnames g
assert "`names'" == "_cons x _cons"
matrix d2 = (1, 2, 3, 4)
matrix colnames d2 = 2.a#c.x c.x#c.z 1.a z
_ms_dzb_dx x, matrix(d2)
matrix g = r(b)
assert g[1,1] == 1 & g[1,2] == 2 & g[1,3] == 0 & g[1,4] == 0
local names : colnames g
assert "`names'" == "2.a z _cons _cons"
_ms_dzb_dx x, matrix(b) eclass
matrix g = r(b)
matrix eb = e(b)
assert g[1,1] == eb[1,1] & g[1,2] == 0
capture noisily _ms_dzb_dx x z, matrix(d)
assert _rc == 103
capture noisily _ms_dzb_dx x
assert _rc == 198
capture noisily _ms_dzb_dx x, matrix(nosuch)
assert _rc == 111

* every r() matrix these commands store goes when the next command replaces
* r(), as their scalars do
quietly regress y x i.a
foreach cmd in "_ms_omit_info e(b)" "_ms_empty_info e(b)" "_ms_means e(b), eclass" ///
    "_ms_chainrule c" "_ms_dzb_dx x, matrix(d)" "_ms_balance a" {
    `cmd'
    _fvparse x
    foreach m in omit empty means chainrule b mult {
        capture confirm matrix r(`m')
        assert _rc
    }
    assert "`r(varlist)'" == "x"
}
