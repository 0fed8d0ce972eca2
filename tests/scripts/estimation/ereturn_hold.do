* _estimates hold, unhold, drop, dir and clear
set obs 5
generate x = _n
generate byte s = _n != 2
matrix b = (1, 2)
matrix colnames b = x _cons
matrix V = (1, 0 \ 0, 1)
matrix colnames V = x _cons
matrix rownames V = x _cons
ereturn post b V, esample(s) obs(4) depname(y)
global S_E_cmd "mine"
_estimates hold A
capture _check_eclass
if _rc != 301 error 9
if "$S_E_cmd" != "" error 9
confirm byte variable A
_estimates unhold A
_check_eclass
if !(e(N) == 4 & "`e(depvar)'" == "y") error 9
if "$S_E_cmd" != "mine" error 9
count if e(sample)
if r(N) != 4 error 9
capture confirm variable A
if _rc != 111 error 9

* copy keeps the current results and adds the marker variable
_estimates hold C, copy
_check_eclass
confirm byte variable C
count if C
if r(N) != 4 error 9
ereturn clear
_estimates unhold C
if e(N) != 4 error 9

* a marker that no longer holds 0 and 1 is not restored
_estimates hold M
replace M = 2 in 1
_estimates unhold M
_check_eclass
count if e(sample)
if r(N) != 0 error 9

* holds without results
ereturn clear
capture _estimates hold N
if _rc != 301 error 9
_estimates hold N, nullok
ereturn post, obs(3)
_estimates unhold N
capture _check_eclass
if _rc != 301 error 9

* names
ereturn post, obs(1)
_estimates hold P, nullok
capture _estimates hold P, nullok
if _rc != 110 error 9
capture _estimates unhold Q
if _rc != 111 error 9
capture _estimates unhold P, not
if _rc != 198 error 9
_estimates hold R, nullok estimates
_estimates dir
if "`r(names)'" != "P R" error 9
_estimates dir, estimates
if "`r(names)'" != "R" error 9
capture _estimates drop P nothere
if _rc != 198 error 9
_estimates dir
if "`r(names)'" != "P R" error 9
_estimates drop P
_estimates dir
if "`r(names)'" != "R" error 9
_estimates clear
_estimates dir
if "`r(names)'" != "" error 9

* restore: the held results come back when the program ends
ereturn post, obs(11)
program define keepres
    _estimates hold K, restore
    ereturn post, obs(12)
end
keepres
if e(N) != 11 error 9
