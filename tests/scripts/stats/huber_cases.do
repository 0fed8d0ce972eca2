* _huber: refusals, replay and rerun, dropped coefficients, unsorted groups.
clear
set obs 24
gen double x1 = mod(_n*5, 7)
gen double x2 = cos(_n)
gen double x3 = 2*x1
gen double y = 2 + x1 - 0.5*x2 + sin(2*_n)
gen one = 1
gen g = ceil(_n/4)

* no results, or results of another estimator
capture _huber y one
assert _rc == 301
gen byte b = mod(_n, 3) == 0
quietly _logit b x1
capture _huber y one
assert _rc == 301

quietly _regress y x1 x2
gen double e = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])
* replay before any _huber results
capture _huber
assert _rc == 950
foreach args in "e" "e one x1" {
    capture _huber `args'
    assert _rc == cond("`args'" == "e", 102, 103)
}
capture _huber e one, group(nosuch)
assert _rc == 111
capture _huber e one, bogus
assert _rc == 198

* a second run sees kind 12 and gives the same variance; so does the replay
quietly _huber e one, group(g)
matrix V1 = e(V)
quietly _huber e one, group(g)
matrix V2 = e(V)
assert mreldif(V1, V2) == 0
assert "`e(cmd)'" == "_huber" & "`e(depvar)'" == "y"
_huber
matrix V3 = e(V)
assert mreldif(V1, V3) == 0

* groups are runs: a group variable whose equal values are not adjacent
* gives the clusters of the runs, here every observation its own
gen h = mod(_n, 2)
quietly _huber e one, group(h)
matrix Vh = e(V)
quietly _huber e one
matrix V0 = e(V)
assert mreldif(Vh, V0) < 1e-14

* a coefficient dropped as collinear (the version-10 fit drops x1 and keeps
* x3 = 2 x1) keeps zero rows and columns; the others are those of the fit on
* x1 rescaled
version 10: quietly _regress y x1 x2 x3
replace e = y - (_b[x2]*x2 + _b[x3]*x3 + _b[_cons])
quietly _huber e one
matrix Vd = e(V)
assert Vd[1,1] == 0 & Vd[2,1] == 0 & Vd[3,1] == 0 & Vd[4,1] == 0
assert reldif(4*Vd[3,3], V0[1,1]) < 1e-12 & reldif(Vd[2,2], V0[2,2]) < 1e-12
assert reldif(Vd[4,4], V0[3,3]) < 1e-12
