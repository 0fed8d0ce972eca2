* Varlists and time-series temporaries from Vima.
clear
set obs 5
gen x = _n^2
gen g = mod(_n, 3)
gen t = _n
gen longname = 1
sort t
char _dta[_TStvar] t
vima: if (_qv_varlist("x", 0, 0) != 0) exit(9)
vima: if (_qv_varlist("x nosuch", 0, 0) != 111) exit(9)
vima: if (_qv_varlist("i.g", 0, 0) == 0 | _qv_varlist("i.g", 1, 0) != 0) exit(9)
vima: if (_qv_varlist(("x", "L.x"), 0, 0) == 0 | _qv_varlist(("x", "L.x"), 0, 1) != 0) exit(9)
* One name per design column.
vima: if (_qv_ivarlist("i.g x") != ("0b.g", "1.g", "2.g", "x")) exit(9)
* Abbreviations and wildcards expanded; operators refused and s kept.
vima: s = "lon x*"
vima: if (_qv_unab(s) != 0 | s != ("longname", "x")) exit(9)
vima: s = "L.x"
vima: if (_qv_unab(s) == 0 | s != "L.x") exit(9)
* Temporaries: made once, found again, and shown under their operated names.
vima: v = qv_tsrevar(("x", "L.x", "D.x"))
vima: if (v[1] != 1 | qv_varname(v, 1) != ("x", "L.x", "D.x")) exit(9)
vima: if (qv_varname(v[2]) == "L.x") exit(9)
vima: if (qv_data(., v[2..3]) != (. , . \ 1, 3 \ 4, 5 \ 9, 7 \ 16, 9)) exit(9)
vima: w = qv_tsrevar("L.x")
vima: if (w != v[2] | qv_nvar() != 6) exit(9)
* A temporary found again holds the lags of the current data.
replace x = 100 in 2
vima: w = qv_tsrevar("L.x")
vima: if (qv_data(3, w) != 100) exit(9)
* Failures: the quiet form gives "." silently and makes nothing; the loud
* form fails with 3598 and keeps nothing it made.
vima: if (_qv_tsrevar(("nosuch", "L2.x", "L.nosuch")) != (., qv_nvar() , .)) exit(9)
vima: k = qv_nvar()
capture vima: qv_tsrevar(("F.x", "nosuch"))
assert _rc == 3598
vima: if (qv_nvar() != k) exit(9)
