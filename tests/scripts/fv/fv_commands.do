* The factor-variable commands for ado-code: their r() results, their
* errors, and no factor-variable object left behind by any of them.
clear
set obs 12
gen g = 1 + mod(_n, 2)
gen a = 1 + mod(_n, 3)
gen x = _n * 1.5
gen w = 1 + mod(_n, 4)
gen t = _n
sort t
char _dta[_TStvar] t

* _fvparse and _anovaparse: the term list
_fvparse i.g##c.x a
assert "`r(varlist)'" == "i.g x i.g#c.x a"
_fvisclear zero
_fvparse
assert "`r(varlist)'" == ""
_anovaparse a g a#g
assert "`r(varlist)'" == "a g i.a#i.g"
_anovaparse a g a|g
assert "`r(varlist)'" == "a g i.a|i.g"
capture _fvparse i.g, bogus
assert _rc == 198
* both take "/" between terms and "|"; neither takes "@", contrast
* operators or "/" inside parentheses
_fvparse a g / x
assert "`r(varlist)'" == "a g / x"
_anovaparse a g / x
assert "`r(varlist)'" == "a g / x"
foreach cmd in _fvparse _anovaparse {
    foreach v in "a @ g" "r.a" "ar.a#i.g" "(a / g)" {
        capture noisily `cmd' `v'
        assert _rc == 198
    }
}
* a user-defined contrast is read in any varlist; its term is listed
_fvparse {a 1 -1 0} x
assert "`r(varlist)'" == "i.a x"
_fvisclear zero
* omitted levels of one component of an interaction name that component only
_fvparse io(2 3).a#i.g
assert "`r(varlist)'" == "io(2 3).a#i.g"

* unopvarlist: underlying variables, operators removed or kept
unopvarlist i.g L.x c.a#i.g
assert "`r(varlist)'" == "x a g"
unopvarlist i.g L.x c.a#i.g, keepts
assert "`r(varlist)'" == "L.x a g"
* without a varlist: every variable
unopvarlist
assert "`r(varlist)'" == "g a x w t"
fvexpand
assert "`r(varlist)'" == ""
_fvisclear zero

* fvexpand: the expanded columns over the sample
fvexpand i.g
assert "`r(varlist)'" == "1b.g 2.g"
assert "`r(fvops)'" == "true"
assert "`r(tsops)'" == ""
fvexpand i.a if a != 2
assert "`r(varlist)'" == "1b.a 3.a"
fvexpand x L.x
assert "`r(varlist)'" == "x L.x"
assert "`r(tsops)'" == "true"
assert "`r(fvops)'" == ""
fvexpand i.g#c.x
assert "`r(varlist)'" == "1b.g#c.x 2.g#c.x"
* a base value the sample lacks is kept as an empty base level, whether
* typed, left out by if, or given by the _fv_base characteristic
fvexpand ib7.a
assert "`r(varlist)'" == "1.a 2.a 3.a 7b.a"
fvexpand ib2.a if a != 2
assert "`r(varlist)'" == "1.a 2b.a 3.a"
fvexpand ib7.a#i.g
assert "`r(varlist)'" == "1.a#1b.g 1.a#2.g 2.a#1b.g 2.a#2.g 3.a#1b.g 3.a#2.g 7b.a#1b.g 7b.a#2o.g"
char a[_fv_base] 7
fvexpand i.a
assert "`r(varlist)'" == "1.a 2.a 3.a 7b.a"
char a[_fv_base]
_fvisclear zero

* _fv_check_depvar: factor variables and interactions refused
_fv_check_depvar x
capture noisily _fv_check_depvar i.g
assert _rc == 198
capture _fv_check_depvar x a#g, k(1)
assert _rc == 0
capture noisily _fv_check_depvar x a#g, depname(outcomes)
assert _rc == 198
_fvisclear zero

* _unab: against the data, operators refused
_unab x g
assert "`r(varlist)'" == "x g"
capture noisily _unab L.x
assert _rc == 101
capture noisily _unab i.g
assert _rc == 101
_fvisclear zero

* _fvisclear: only "zero" or nothing
capture _fvisclear everything
assert _rc == 198
_fvisclear
