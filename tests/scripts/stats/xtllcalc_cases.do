* _XTLLCalc, _GetAdap and _GetRho: result shapes and names, todo(0), the
* sample range, the rho floor and the refusals.
set obs 20
generate id = int((_n - 1)/4) + 1
generate double x = mod(3*_n, 7)/3 - 1
generate y = mod(_n, 2)
generate one = 1
generate double xb = 0.5*x
generate double L = .
generate double sh = 1
generate double mh = 0
matrix b = (0.5, 0, 0.2)
matrix colnames b = x _cons lnsig2u
* the gradient and negative Hessian carry b's names; g's row is r1
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) logit
assert rowsof(H) == 3 & colsof(H) == 3 & rowsof(g) == 1 & colsof(g) == 3
local r : rownames H
local c : colnames g
local gr : rownames g
assert "`r'" == "x _cons lnsig2u" & "`c'" == "x _cons lnsig2u" & "`gr'" == "r1"
assert H[1, 2] == H[2, 1] & H[1, 1] > 0
scalar ll = L[20]
* the adaptive rule at sigma_hat 1, mu_hat 0 is the plain rule
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) logit
assert L[20] == scalar(ll)
* todo(0): zero matrices of the same shapes
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) logit todo(0)
assert colsof(H) == 3 & H[1, 1] == 0 & H[3, 3] == 0 & g[1, 2] == 0
* the sample is the range: lnf() outside it keeps its values
replace L = -1
_XTLLCalc y x in 1/8, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) logit
assert L[9] == -1 & L[20] == -1 & L[1] == 0 & L[8] < 0
* a panel weight of 2 doubles that panel's contribution
generate w2 = cond(id == 1, 2, 1)
_XTLLCalc y x in 1/4, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) logit
scalar l1 = L[4]
_XTLLCalc y x in 1/4, xbeta(xb) w(w2) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) logit
assert reldif(L[4], 2*scalar(l1)) < 1e-14
* refusals: missing variables and matrices, families, the rule's size, the
* vector's length
local base y x, xbeta(xb) w(one) lnf(L) b(b) g(g) negH(H) ivar(id)
capture _XTLLCalc y x, w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) logit
assert _rc == 101
capture noisily _XTLLCalc y x, xbeta(xb) w(one) lnf(L) b(b) g(g) negH(H) ivar(id) logit
assert _rc == 100
capture noisily _XTLLCalc `base' noadapt shat(sh) logit
assert _rc == 198
capture _XTLLCalc `base' noadapt logit probit
assert _rc == 198
capture _XTLLCalc `base' noadapt
assert _rc == 197
capture noisily _XTLLCalc `base' noadapt logit quad(21)
assert _rc == 459
capture noisily _XTLLCalc `base' noadapt logit quad(0)
assert _rc == 198
matrix b4 = (0.5, 0, 0.2, 1)
capture noisily _XTLLCalc y x, xbeta(xb) w(one) lnf(L) noadapt b(b4) g(g) negH(H) ivar(id) logit
assert _rc == 503
capture noisily _XTLLCalc y x, xbeta(xb) w(one) lnf(L) noadapt b(nosuch) g(g) negH(H) ivar(id) logit
assert _rc == 198
matrix b2 = (0.5, 0, 0.2 \ 1, 1, 1)
capture noisily _XTLLCalc y x, xbeta(xb) w(one) lnf(L) noadapt b(b2) g(g) negH(H) ivar(id) logit
assert _rc == 198
* _GetAdap: refusals and one panel's values spread over the panel
capture noisily _GetAdap y x, hh(mh) ivar(id) b(b) logit
assert _rc == 100
capture noisily _GetAdap y x, shat(sh) hh(mh) ivar(id) b(b)
assert _rc == 197
capture noisily _GetAdap y x, shat(sh) hh(mh) ivar(id) b(b) logit probit
assert _rc == 198
capture noisily _GetAdap y x, shat(sh) hh(mh) ivar(id) b(b4) logit
assert _rc == 503
capture noisily _GetAdap y x, shat(sh) hh(mh) ivar(id) b(nosuch) logit
assert _rc == 198
_GetAdap y x, shat(sh) hh(mh) ivar(id) b(b) logit
assert sh[1] == sh[4] & mh[1] == mh[4] & mh[1] != mh[5]
assert sh > 0 & sh < .
* _GetRho: balanced panels at the pooled fit lose likelihood with any rho,
* so the floor rho = 0.1 is returned: ln(1/9)
matrix b = (0, 0, 5)
_GetRho y x, w(one) b(b) rho(r) ivar(id) probit
assert reldif(scalar(r), ln(1/9)) < 1e-15
assert reldif(b[1, 3], -2.1972245773362196) < 1e-15
capture noisily _GetRho y x, w(one) b(b) rho(r) ivar(id)
assert _rc == 197
capture noisily _GetRho y x, w(one) b(b) rho(r) ivar(id) logit probit
assert _rc == 198
capture noisily _GetRho y x, b(b) rho(r) ivar(id) logit
assert _rc == 100
capture noisily _GetRho y x, w(one) b(b) ivar(id) logit
assert _rc == 100
* factor-variable covariates: the same likelihood as their indicator columns
generate g = 1 + mod(_n, 3)
generate g2 = g == 2
generate g3 = g == 3
replace xb = 0.5*x + 0.3*g2 - 0.2*g3
matrix b = (0.5, 0.3, -0.2, 0, 0.2)
_XTLLCalc y x g2 g3, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) logit
scalar l3 = L[20]
matrix G3 = g
matrix b = (0.5, 0, 0.3, -0.2, 0, 0.2)
_XTLLCalc y x i.g, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) logit
assert L[20] == scalar(l3)
assert reldif(g[1, 3], G3[1, 2]) < 1e-14 & g[1, 2] == 0
