* Factor-variable terms in expressions, and the commands that read factor
* specifications against the coefficients of the current estimates.
clear
set obs 8
gen rep = _n - 2
replace rep = . in 1
replace rep = .a in 2
replace rep = 2.5 in 8
gen a = 2.7
replace a = 1 in 5/8
gen x = 3.5
replace x = . in 6
replace x = 1e300 in 7
gen z = 1e300

* Level indicators: exact levels only, missing (extended too) gives .
gen y2 = 2.rep
assert y2 == . in 1/2
assert y2 == cond(rep == 2, 1, 0) in 3/8
assert y2[8] == 0
* A base level is 0 unless the variable is missing.
gen yb = 1b.rep
assert yb == cond(rep < ., 0, .)
* Inside interactions the factor value is truncated: 2.7 counts as 2.
gen i2 = 2.a#c.x
assert i2 == 3.5 in 1/4
assert i2 == 0 in 5
* Every part is read: a missing x gives . even when a is not 2.
assert i2 == . in 6
gen i3 = 1.a#c.x#c.z
assert i3 == . in 7
gen o = o.x
assert o == 0 if x < .
capture gen e = e.x
assert _rc == 1000
* without estimates the dialog lists are empty
_ms_dlg_list_test, flist
assert r(k) == 0

* After an estimation
set seed 1
drop _all
set obs 60
gen a = 1 + mod(_n, 3)
gen b = 1 + mod(floor(_n / 3), 2)
gen c = 1 + mod(floor(_n / 7), 2)
gen x = sin(_n)
gen y = x + a + b + 0.3 * cos(3 * _n)
_regress y i.a i.b i.c x

* hypotheses name factor terms
_test 2.a = 3.a
assert r(df) == 1
_test 2.a + 1b.a = 0
capture noisily _test 4.a = 0
assert _rc == 111
capture _test 2.a#c.x = 0
assert _rc == 111

* the margins dialog lists
_ms_dlg_list_test, flist
assert r(k) == 3 & "`r(1)'" == "a" & "`r(3)'" == "c"
_ms_dlg_list_test, clist
assert r(k) == 1 & "`r(1)'" == "x"
_ms_dlg_list_test, atlist
assert r(k) == 4
_ms_dlg_list_test
assert r(k) == 7
assert "`r(4)'" == "a#b" & "`r(5)'" == "a#c" & "`r(6)'" == "b#c" & "`r(7)'" == "a#b#c"
capture _ms_dlg_list_test, flist clist
assert _rc == 198

* _unab against the coefficient names
_unab i.a x, matrix(e(b))
assert "`r(varlist)'" == "1b.a 2.a 3.a x"
capture noisily _unab i.nosuch, matrix(e(b))
assert _rc == 111
* listed levels, level lists, positions of the p contrast, a level that is
* not in e(b) and a factor without base
_unab i(2 3).a 2.a, matrix(e(b))
assert "`r(varlist)'" == "2.a 3.a 2.a"
_unab p(2).a, matrix(e(b))
assert "`r(varlist)'" == "2.a"
capture noisily _unab p(7).a, matrix(e(b))
assert _rc == 175
capture noisily _unab i(2 9).a, matrix(e(b))
assert _rc == 111
capture noisily _unab ibn.a, matrix(e(b))
assert _rc == 198
capture noisily _unab L.a, matrix(e(b))
assert _rc == 111
capture noisily _unab x, matrix(nosuch)
assert _rc == 111
capture noisily _unab x, matrix(e(b)) row
assert _rc == 198
* interactions of terms in e(b) that e(b) does not hold are made from
* their components' levels; ## gives the main effects first
_unab i.a#i.b, matrix(e(b))
assert "`r(varlist)'" == "1b.a#1b.b 1b.a#2.b 2.a#1b.b 2.a#2.b 3.a#1b.b 3.a#2.b"
_unab i(2 3).a#c.x, matrix(e(b))
assert "`r(varlist)'" == "2.a#c.x 3.a#c.x"
_unab c.x#c.x, matrix(e(b))
assert "`r(varlist)'" == "c.x#c.x"
_unab i.b##i.c, matrix(e(b))
assert "`r(varlist)'" == "1b.b 2.b 1b.c 2.c 1b.b#1b.c 1b.b#2.c 2.b#1b.c 2.b#2.c"
_unab i.b##c.x, matrix(e(b))
assert "`r(varlist)'" == "1b.b 2.b x 1b.b#c.x 2.b#c.x"
capture noisily _unab i.a#i.y, matrix(e(b))
assert _rc == 111
* _all is every name of the stripe
matrix B = (1, 2)
matrix colnames B = x z
_unab _all, matrix(B)
assert "`r(varlist)'" == "x z"

* _fv_term_info
_fv_term_info i.a x
assert r(k_terms) == 2
assert "`r(type1)'" == "factor" & "`r(type2)'" == "variable"
assert r(base1) == 1
matrix lv = r(level1)
assert colsof(lv) == 3 & el(lv, 1, 3) == 3
matrix mn = r(mean1)
quietly count if a == 2
assert reldif(el(mn, 1, 2), r(N) / 60) < 1e-12
* individuals: the interaction's variables, continuous ones first
_fv_term_info i.a#c.x, individuals
assert "`r(type1)'" == "variable" & "`r(type2)'" == "factor"
assert "`r(varlist)'" == "x 1b.a 2.a 3.a"
assert "`r(individuals)'" != ""
* fvrestripe: one result per level the coefficients list, named as there
_fv_term_info i.a x, individuals fvrestripe
assert r(k_terms) == 2
assert "`r(type1)'" == "variable" & "`r(type3)'" == "variable" & "`r(type4)'" == "variable"
matrix m2 = r(mean2)
assert "`: colnames m2'" == "2.a"
quietly count if a == 2
assert reldif(el(m2, 1, 1), r(N) / 60) < 1e-12
capture noisily _fv_term_info ib2.a, individuals fvrestripe
assert _rc == 322
capture noisily _fv_term_info i.a b, individuals tsrestripe
assert _rc == 322
capture noisily _fv_term_info i.a, tsrestripe
assert _rc == 198
capture noisily _fv_term_info i.a x, noc
assert _rc == 198
_fvisclear

* _unab against a stripe expands wildcards and ranges over the stripe's
* names, as it does over the dataset's variables without matrix()
drop _all
set obs 30
gen g = 1 + mod(_n, 3)
gen xvar = _n
gen xwide = mod(7 * _n, 11)
gen zz = mod(_n, 4)
gen y = xvar + 2 * xwide + g + mod(13 * _n, 5)
quietly regress y i.g xvar xwide
foreach case in "x*|xvar xwide" "xvar-xwide|xvar xwide" "xvar - xwide|xvar xwide" ///
    "xw?de|xwide" "xv~|xvar" "x* xv|xvar xwide xvar" {
    gettoken list want : case, parse("|")
    _unab `list'
    local data "`r(varlist)'"
    _unab `list', matrix(e(b))
    assert "`r(varlist)'" == "`data'"
    assert "|`r(varlist)'" == "`want'"
}
_unab i(2 3).g x?ar, matrix(e(b))
assert "`r(varlist)'" == "2.g 3.g xvar"
* a part of an interaction that stands for several names makes one term per
* name, in the order of the stripe's names (g, xwide, xvar)
matrix bi = J(1, 4, 0)
matrix colnames bi = 1.g#c.xwide 1.g#c.xvar 2.g#c.xwide 2.g#c.xvar
_unab i.g#c.x*, matrix(bi)
assert "`r(varlist)'" == "1.g#c.xwide 2.g#c.xwide 1.g#c.xvar 2.g#c.xvar"
* zz is in the data but not in e(b); the range and ~ rules hold over the
* names; D and S on a factor are refused
foreach case in "z*|111" "xwide-xvar|111" "x~|111" "x~*|198" "D.i.g|198" "S.i.g#c.xvar|198" {
    gettoken list code : case, parse("|")
    capture noisily _unab `list', matrix(e(b))
    assert "|`=_rc'" == "`code'"
}
