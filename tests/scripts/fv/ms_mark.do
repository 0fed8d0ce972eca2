* Stripe marking and varlist matching against the current estimates.
clear
set obs 12
gen y = _n + mod(_n, 4)
gen x = mod(_n, 5)
gen z = mod(_n, 7)
gen a = mod(_n, 3) + 1
gen c = mod(_n, 2) + 1

* _ms_findomitted marks coefficients whose value and variance are both 0
matrix b = (1, 0, 0, 2)
matrix colnames b = x z w _cons
matrix V = (1, 0, 0, 0 \ 0, 0, 0, 0 \ 0, 0, .5, 0 \ 0, 0, 0, 1)
matrix colnames V = x z w _cons
matrix rownames V = x z w _cons
_ms_findomitted b V
_ms_omit_info b
matrix o = r(omit)
assert o[1,2] == 1 & o[1,3] == 0 & o[1,1] == 0 & r(k_omit) == 1
_ms_omit_info V
matrix o = r(omit)
assert o[1,2] == 1 & r(k_omit) == 1
_ms_omit_info V, row
assert r(k_omit) == 1
* without check only b's stripe is marked
matrix b2 = b
matrix V2 = V
_ms_omit_unset b2
_ms_omit_unset V2
_ms_omit_unset V2, row
_ms_findomitted b2 V2, nocheck
_ms_omit_info b2
assert r(k_omit) == 1
_ms_omit_info V2
assert r(k_omit) == 0
* conformability, shapes, differing stripes, missing matrices
matrix V3 = I(3)
capture noisily _ms_findomitted b V3
assert _rc == 503
matrix c = (1, 2 \ 3, 4)
capture noisily _ms_findomitted c V
assert _rc == 503
matrix V4 = V
matrix colnames V4 = x z q _cons
capture _ms_findomitted b V4
assert _rc == 507
_ms_findomitted b V4, nocheck
capture noisily _ms_findomitted nosuch V
assert _rc == 111
capture _ms_findomitted b
assert _rc == 100

* _ms_omit_unset clears omitted flags and base marks
matrix f = (0, 1, 2)
matrix colnames f = 1b.a 2.a 3o.a
_ms_omit_info f
assert r(k_omit) == 2
_ms_omit_unset f
_ms_omit_info f, code
matrix o = r(omit)
assert r(k_omit) == 0 & o[1,1] == 0 & o[1,3] == 0

* _ms_setvalues gives every level and cell equal weight
matrix g = (1, 2, 3, 4, 5, 6, 7)
matrix colnames g = 1.a 2.a 3.a 1.a#1.c 1.a#2.c 2.a#1.c 2.a#2.c
_ms_build_info g if a == 1
_ms_setvalues g
_ms_empty_info g
assert r(k_empty) == 0
capture noisily _ms_setvalues nosuch
assert _rc == 111
capture _ms_setvalues abcdefghijabcdefghijabcdefghijabcd
assert _rc == 198

* the current estimates' matrices by their e() names
matrix b = (1, 0, 3)
matrix colnames b = x z _cons
matrix V = (1, 0, 0 \ 0, 0, 0 \ 0, 0, 1)
matrix colnames V = x z _cons
matrix rownames V = x z _cons
ereturn post b V
_ms_omit_info e(b)
assert r(k_omit) == 0
_ms_findomitted e(b) e(V)
_ms_omit_info e(b)
matrix o = r(omit)
assert r(k_omit) == 1 & o[1,2] == 1
matrix f = (1, 2, 3)
matrix colnames f = 1.a 2.a 3.a
ereturn post f
_ms_build_info e(b) if a == 1
_ms_empty_info e(b)
assert r(k_empty) == 2
_ms_setvalues b, eclass
_ms_empty_info e(b)
assert r(k_empty) == 0

* _ms_extract_varlist and _ms_check_varlist against e(b)
ereturn clear
capture noisily _ms_extract_varlist x
assert _rc == 301
_regress y x z i.a
_ms_extract_varlist i.a x
assert "`r(varlist)'" == "x 1b.a 2.a 3.a"
_ms_extract_varlist 3.a x, noisily
assert "`r(varlist)'" == "x 3.a"
_ms_extract_varlist i.a, noomitted
assert "`r(varlist)'" == "2.a 3.a"
capture noisily _ms_extract_varlist i(6).a
assert _rc == 111
_ms_extract_varlist i(6).a z, nofatal
assert "`r(varlist)'" == "z"
capture noisily _ms_extract_varlist y
assert _rc == 111
_ms_check_varlist x i.a
assert "`r(varlist)'" == "x i.a"
capture noisily _ms_check_varlist y
assert _rc == 111
_ms_extract_varlist c.x#i.a, nofatal
assert "`r(varlist)'" == ""
* without a varlist nothing is selected or checked (y is not in e(b))
foreach cmd in _ms_extract_varlist _ms_check_varlist {
    _fvparse x
    `cmd'
    assert "`r(varlist)'" == ""
}

* _strip_contrast against the dataset's variables
gen t = _n
sort t
char _dta[_TStvar] t
_strip_contrast r.a x
assert r(contrast) == 1 & "`r(varlist)'" == "i.a x"
_strip_contrast i.a x
assert r(contrast) == 0 & "`r(varlist)'" == "i.a x"
_strip_contrast i.a, contrast
assert r(contrast) == 1
capture noisily _strip_contrast L.x, notsops opt(at)
assert _rc == 101
capture noisily _strip_contrast a#x, nointeractions
assert _rc == 198
_strip_contrast L.x a#c.x
assert r(contrast) == 0 & "`r(varlist)'" == "L.x i.a#c.x"
* '/' and '|' are not allowed; '@' is
capture noisily _strip_contrast a / x
assert _rc == 198
capture noisily _strip_contrast a|t
assert _rc == 198
_strip_contrast r.a@t
assert r(contrast) == 1 & "`r(varlist)'" == "i.a@i.t"
* user-defined contrasts in braces: the term joins the list, its vector
* counts as a contrast; conflicts with coding operators and unbalanced
* braces are refused
_strip_contrast {a 1 -1 0} x
assert r(contrast) == 1 & "`r(varlist)'" == "i.a x"
_strip_contrast {a#c 1 -1 -1 1}
assert r(contrast) == 1 & "`r(varlist)'" == "i.a#i.c"
_strip_contrast {a 1 -1} {a 0 1 -1}
assert r(contrast) == 1 & "`r(varlist)'" == "i.a"
capture noisily _strip_contrast r.a {a 1 -1}
assert _rc == 198
capture noisily _strip_contrast {a 1 -1 0 x
assert _rc == 198
capture noisily _strip_contrast {c.x 1 -1}
assert _rc == 198
capture noisily _strip_contrast {a##c 1 -1}
assert _rc == 198
_fvisclear zero

* the same against e(b)'s names, and with _at among them
ereturn clear
capture noisily _ms_strip_contrast r.a
assert _rc == 301
gen long_name = x
_regress y long_name z i.a
_ms_strip_contrast r.a long
assert r(contrast) == 1 & "`r(varlist)'" == "i.a long_name"
_ms_strip_contrast ar.a#c.long
assert r(contrast) == 1 & "`r(varlist)'" == "i.a#c.long_name"
_ms_strip_contrast i.a z
assert r(contrast) == 0 & "`r(varlist)'" == "i.a z"
_at_strip_contrast r._at#i.a
assert r(contrast) == 1 & "`r(varlist)'" == "i._at#i.a"
capture noisily _ms_strip_contrast r._at
assert _rc == 111
capture noisily _ms_strip_contrast y
assert _rc == 111
capture noisily _ms_strip_contrast a#z, nointeractions opt(margins)
assert _rc == 198
* D or S on a factor is refused, against the names as against the data
foreach v in D.r.a S.i.a#c.z {
    capture noisily _ms_strip_contrast `v'
    assert _rc == 198
    capture noisily _strip_contrast `v'
    assert _rc == 198
}
