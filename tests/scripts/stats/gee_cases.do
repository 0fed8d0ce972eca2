* _GEEBT, _GEEUC and _GEERC: refusals, the mended bounds, and the moments
* and correlation cells on small hand-made panels.
clear
set obs 6
gen id = cond(_n <= 3, 1, cond(_n <= 5, 2, 3))
gen t = cond(id == 1, _n, _n - 3)
replace t = 1 in 6
gen double x = _n/2
gen double y = mod(_n, 3) + 1
gen one = 1
gen double mu = .
global S_X_link "identity"
global S_X_mvar "gauss"
global S_X_corr "indep"
global S_X_con "1"
matrix R = I(3)
matrix b = (0, 0)

* _GEEBT refusals
local ok mui(mu) N(one) by(id) wvar(one) depv(y) xx(XX) xy(XY) b1(b) R(R)
quietly replace mu = 0
matrix Rtwo = I(2)
capture _GEEBT x, mui(mu) N(one) by(id) wvar(one) depv(y) xx(XX) xy(XY) b1(b) R(Rtwo) n(2)
assert _rc == 134
capture _GEEBT x, `ok' n(0)
assert _rc == 198
capture _GEEBT x, mui(mu) N(one) by(id) wvar(one) depv(y) xx(XX) xy(XY) R(R) n(3)
assert _rc == 198
capture _GEEBT x, mui(mu) N(one) by(id) wvar(one) depv(y) xx(XX) xy(XY) b1(nob) R(R) n(3)
assert _rc == 111
matrix b3 = (0, 0, 0)
capture _GEEBT x, mui(mu) N(one) by(id) wvar(one) depv(y) xx(XX) xy(XY) b1(b3) R(R) n(3)
assert _rc == 503
capture _GEEBT x, `ok' n(3) bogus
assert _rc == 198
global S_X_mvar "normal"
capture _GEEBT x, `ok' n(3)
assert _rc == 198
global S_X_mvar "gauss"
global S_X_con "0"
capture _GEEBT, `ok' n(3)
assert _rc == 198
global S_X_con "1"

* time positions outside 1 ... n, or taken twice in a panel, are refused
replace t = 4 in 3
capture _GEEBT x, `ok' n(3) t(t)
assert _rc == 9651
replace t = 1 in 3
capture _GEEBT x, `ok' n(3) t(t)
assert _rc == 9651
replace t = 3 in 3

* identity link, Gaussian, independence: xx = sum X'X, xy = sum X'y, mu kept
_GEEBT x, `ok' n(3) t(t)
assert mu == 0
quietly gen double xx = x*x
quietly summarize xx
assert reldif(XX[1,1], r(sum)) < 1e-14 & XX[2,2] == 6
quietly gen double xy = x*y
quietly summarize xy
assert reldif(XY[1,1], r(sum)) < 1e-14
quietly summarize y
assert XY[2,1] == r(sum)

* dispersion mode: phi grows by each panel's mean squared residual
scalar phi = 10
_GEEBT x, `ok' n(3) phi(phi)
* panels (2 3 1), (2 3), (1): means 14/3, 13/2, 1
assert reldif(phi, 10 + 14/3 + 13/2 + 1) < 1e-14

* a log-link predictor above 709 diverges
global S_X_link "log"
global S_X_mvar "poiss"
quietly replace mu = 710 in 4
capture _GEEBT x, `ok' n(3)
assert _rc == 430
global S_X_link "identity"
global S_X_mvar "gauss"

* _GEEUC: exchangeable pair sums, per panel 2/(T(T-1)) of the pair products
gen double e = _n - 3
gen double w = 2
_GEEUC e w, a(S) ty(exchan) l(one) by(id) b(1) n(3)
* panel 1: (-2)(-1) + (-2)(0) + (-1)(0) = 2, over 3 pairs; panel 2: 1*2 over 1
assert reldif(S, 2/3 + 2) < 1e-14
_GEEUC e w, a(S) ty(exchan) l(one) by(id) b(1) n(3) fixsing
assert S == 2*(2 + 2)
* lags: entry k sums e(s-k)e(s) over the panel, divided by (T-k) w
_GEEUC e w, a(L) ty(statm) l(one) by(id) b(2) n(3)
assert reldif(L[1,1], (4+1+0)/(3*2) + (1+4)/(2*2) + 9/2) < 1e-14
assert reldif(L[1,2], (2+0)/(2*2) + 2/2) < 1e-14
assert reldif(L[1,3], 0) < 1e-14 & colsof(L) == 3
* lags beyond n - 1 have no entry and are not summed
_GEEUC e w, a(L9) ty(arm) l(one) by(id) b(40) n(3)
assert mreldif(L9, L) == 0
* unstructured: each cell's cross products, scaled by total w over the w of
* the panels observing the pair; a pair never observed keeps 0
_GEEUC e w, a(U) ty(unstr) l(one) by(id) b(1) n(3) t(t)
* panel 1 holds e = -2 -1 0 at positions 1 2 3, panel 2 e = 1 2 at 1 2,
* panel 3 e = 3 at 1; every w is 2, so the sum of w is 6
assert reldif(U[1,1], 2*(4 + 1 + 9) * 6/6) < 1e-14
assert reldif(U[2,1], 2*(2 + 2) * 6/4) < 1e-14
assert reldif(U[2,2], 2*(1 + 4) * 6/4) < 1e-14
assert U[3,3] == 0 & U[3,1] == 0
_GEEUC e w, a(U4) ty(nonst) l(one) by(id) b(1) n(4) t(t)
assert U4[4,4] == 0 & U4[4,1] == 0 & reldif(U4[2,1], U[2,1]) < 1e-14
assert U[1,2] == U[2,1]
capture _GEEUC e w, a(U) ty(unstr) l(one) by(id) b(1) n(2) t(t)
assert _rc == 9651
capture _GEEUC e w, a(U) ty(unstr) l(one) by(id) b(1) n(3)
assert _rc == 198
capture _GEEUC e, a(U) ty(exchan) l(one) by(id) b(1) n(3)
assert _rc == 102
capture _GEEUC e w one, a(U) ty(exchan) l(one) by(id) b(1) n(3)
assert _rc == 103
* independent and fixed structures need nothing
capture scalar drop Z
_GEEUC e w, a(Z) ty(indep) l(one) by(id) b(1) n(3)
capture confirm scalar Z
assert _rc != 0
* panels of one observation add nothing
_GEEUC e w, a(S1) ty(exchan) l(one) by(x) b(1) n(3)
assert S1 == 0

* _GEERC
matrix RR = J(3, 3, 9)
scalar r = 0.25
_GEERC, c(exchan) a(r) r(RR) n(3)
assert RR[1,2] == 0.25 & RR[3,1] == 0.25 & RR[2,2] == 1
scalar s = "text"
_GEERC, c(exchan) a(s) r(RR) n(3)
assert mreldif(RR, I(3)) == 0
matrix A = (0.9, 0.5, 0.2)
_GEERC, c(statm) a(A) r(RR) n(3) b(1)
assert mreldif(RR, I(3)) == 0
_GEERC, c(statm) a(A) r(RR) n(3) b(2)
assert RR[1,2] == 0.5 & RR[1,3] == 0 & RR[2,2] == 1
_GEERC, c(arm) a(A) r(RR) n(3)
assert RR[1,3] == 0.2 & RR[3,2] == 0.5
matrix B = (1, 1.3, -2 \ 1.3, 1, 0.4 \ -2, 0.4, 1)
_GEERC, c(unstr) a(B) r(RR) n(3)
assert RR[1,2] == 1 & RR[3,1] == -1 & RR[2,3] == 0.4
matrix RR = J(3, 3, 7)
_GEERC, c(fixed) a(B) r(RR) n(3)
assert RR[2,3] == 7
* matrices too small for n are refused, the result left as it was
matrix R2 = I(2)
capture _GEERC, c(exchan) a(r) r(R2) n(3)
assert _rc == 503
assert mreldif(R2, I(2)) == 0
matrix A2 = (0.9, 0.5)
capture _GEERC, c(arm) a(A2) r(RR) n(3)
assert _rc == 503 & RR[2,3] == 7
capture _GEERC, c(unstr) a(A2) r(RR) n(3)
assert _rc == 503
capture _GEERC, c(exchan) a(r) r(nosuch) n(3)
assert _rc == 111
