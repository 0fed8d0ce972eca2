* fvexpand and _fvsum of a factor with 100 levels over 10 million
* observations; each timed three times by its own timer (timer list shows
* the total and the count).
clear
set obs 10000000
gen int g = 1 + mod(_n, 100)
forvalues r = 1/3 {
    timer on 1
    fvexpand i.g
    timer off 1
    timer on 2
    _fvsum i.g
    timer off 2
}
assert r(k_ivars) == 100
timer list
