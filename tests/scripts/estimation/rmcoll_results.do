* _rmcoll without a model option: r(varlist) and r(k_omitted) over plain and
* operator varlists, weights, constant handling and the old form.
clear
set obs 12
generate x1 = mod(_n * 5, 7)
generate x2 = mod(_n, 4)
generate x3 = x1 + x2
generate c = 5
generate w = 1 + mod(_n, 3)
generate half = x1 / 2

* the third is the sum of the first two: marked omitted, or dropped with forcedrop
_rmcoll x1 x2 x3
if !("`r(varlist)'" == "x1 x2 o.x3" & r(k_omitted) == 1) error 9
_rmcoll x1 x2 x3, forcedrop
if !("`r(varlist)'" == "x1 x2" & r(k_omitted) == 1) error 9
* the later of two proportional columns is the one removed, whatever the order
_rmcoll half x2 x1
if !("`r(varlist)'" == "half x2 o.x1" & r(k_omitted) == 1) error 9
_rmcoll x1 x2 x1, forcedrop
if !("`r(varlist)'" == "x1 x2" & r(k_omitted) == 1) error 9
* nothing collinear
_rmcoll x1 x2
if !("`r(varlist)'" == "x1 x2" & r(k_omitted) == 0) error 9
* collinear keeps everything
_rmcoll x1 x2 x3, collinear
if !("`r(varlist)'" == "x1 x2 x3" & r(k_omitted) == 0) error 9

* a constant variable is collinear with the constant, but not without it
_rmcoll x1 c
if !("`r(varlist)'" == "x1 o.c" & r(k_omitted) == 1) error 9
_rmcoll x1 c, noconstant
if !("`r(varlist)'" == "x1 c" & r(k_omitted) == 0) error 9
_rmcoll x1 x2 x3, noconstant forcedrop
if !("`r(varlist)'" == "x1 x2" & r(k_omitted) == 1) error 9

* all four weight types
foreach t in fweight aweight pweight iweight {
    _rmcoll x1 x2 x3 [`t' = w], forcedrop
    if !("`r(varlist)'" == "x1 x2" & r(k_omitted) == 1) error 9
}

* collinear only within the sample: if and in restrict it
generate z = cond(_n <= 6, 2 * x1, x2)
_rmcoll x1 z
if !("`r(varlist)'" == "x1 z" & r(k_omitted) == 0) error 9
_rmcoll x1 z in 1/6
if !("`r(varlist)'" == "x1 o.z" & r(k_omitted) == 1) error 9
_rmcoll x1 z if _n <= 6, forcedrop
if !("`r(varlist)'" == "x1" & r(k_omitted) == 1) error 9

* time-series operators: the lag equals the lagged copy
generate t = _n
char _dta[_TStvar] t
sort t
generate lx = x1[_n - 1]
_rmcoll L.x1 lx x2
if !("`r(varlist)'" == "L.x1 o.lx x2" & r(k_omitted) == 1) error 9
_rmcoll lx L.x1 x2
if !("`r(varlist)'" == "lx oL.x1 x2" & r(k_omitted) == 1) error 9
_rmcoll lx L.x1 x2, forcedrop
if !("`r(varlist)'" == "lx x2") error 9

* no varlist: nothing to remove without a model option, too few variables
* with one (the default list of every variable does not stand in)
_rmcoll x1 x2 x3
_rmcoll
if !(r(k_omitted) == 0 & "`r(varlist)'" == "") error 9
capture noisily _rmcoll, logit
if _rc != 102 error 9
* a result of an earlier run does not survive a later one
_rmcoll x1 x2 x3
_rmcoll x1 x2, noconstant
if !(r(k_omitted) == 0) error 9

* the old form: S_1 and r(varlist), no r(k_omitted)
version 10: _rmcoll x1 x2 x3
if !("`r(varlist)'" == "x1 x2" & "$S_1" == "x1 x2") error 9
if !missing(r(k_omitted)) error 9
version 10: _rmcoll x1 c, noconstant
if !("$S_1" == "x1 c") error 9
* a sample problem ends the old form with success and no result
version 10: _rmcoll x1 x2 if x1 > 100
if !("$S_1" == "" & "`r(varlist)'" == "") error 9

* errors
capture _rmcoll x1 x2, logit probit
if !(_rc == 198) error 9
capture _rmcoll x1 x2, ologit mlogit
if !(_rc == 198) error 9
capture _rmcoll x1 x2, forcedrop logit
if !(_rc == 198) error 9
capture _rmcoll x1 x2, forcedrop expand
if !(_rc == 198) error 9
capture _rmcoll x1 x2, touse(x2)
if !(_rc == 198) error 9
capture _rmcoll x1 x2, nosuchoption
if !(_rc == 198) error 9
capture _rmcoll x1 x2 if x1 > 100
if !(_rc == 2000) error 9
