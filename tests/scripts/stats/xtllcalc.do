* _XTLLCalc, _GetAdap and _GetRho against R (xtllcalc_table.R writes this
* file): the plain 12-point rule against the same rule built with statmod,
* the adaptive rule (30 points at _GetAdap's modes, 20 points with the
* moment iteration) against integrate() of each panel's integrand.
set obs 200
generate id = int((_n - 1)/5) + 1
generate double x = mod(37*_n, 17)/8 - 1
generate double p = (mod(7919*_n, 997) + 0.5)/997
generate y = -0.3 + 0.8*x + 0.9*sin(2.3*id) + ln(p/(1 - p)) > 0
generate cnt = floor(exp(0.3 + 0.5*x + 0.6*sin(2.3*id)) + 2*p)
generate double ylin = 1 + 0.5*x + 0.6*sin(2.3*id) + 2*(p - 0.5)
generate c = 1 + mod(_n, 4)
generate double lo = ylin - 0.5
generate double hi = ylin + 0.5
generate one = 1
generate double a = .
generate double w = .
generate double L = .
generate double sh = .
generate double mh = .
_GetQuad, avar(a) wvar(w) quad(12)
* logit
matrix b = (1.2, -0.3, 1.5)
capture drop xb
generate double xb = -0.3 + 1.2*x
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) logit avar(a) wvar(w) quad(12)
assert reldif(L[200], -103.3585262831854) < 1e-10
assert reldif(L[5], -1.775865996492357) < 1e-10
assert reldif(L[10], -3.201127264452306) < 1e-10
assert L[1] == 0 & L[4] == 0 & L[6] == 0
_GetAdap y x, shat(sh) hh(mh) ivar(id) b(b) logit
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) logit quad(30)
assert reldif(L[200], -103.4122485470056) < 1e-8
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) logit madapt quad(20)
assert reldif(L[200], -103.4122485470056) < 1e-7
* probit
matrix b = (0.8, -0.1, 0.4)
capture drop xb
generate double xb = -0.1 + 0.8*x
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) probit avar(a) wvar(w) quad(12)
assert reldif(L[200], -102.9897723761387) < 1e-10
assert reldif(L[5], -1.715080297259773) < 1e-10
assert reldif(L[10], -3.22749191065219) < 1e-10
assert L[1] == 0 & L[4] == 0 & L[6] == 0
_GetAdap y x, shat(sh) hh(mh) ivar(id) b(b) probit
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) probit quad(30)
assert reldif(L[200], -103.0154927566883) < 1e-8
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) probit madapt quad(20)
assert reldif(L[200], -103.0154927566883) < 1e-7
* cloglog
matrix b = (0.9, -0.6, 0.2)
capture drop xb
generate double xb = -0.6 + 0.9*x
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) cloglog avar(a) wvar(w) quad(12)
assert reldif(L[200], -105.0469763001201) < 1e-10
assert reldif(L[5], -1.940144004804637) < 1e-10
assert reldif(L[10], -3.724379479586488) < 1e-10
assert L[1] == 0 & L[4] == 0 & L[6] == 0
_GetAdap y x, shat(sh) hh(mh) ivar(id) b(b) cloglog
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) cloglog quad(30)
assert reldif(L[200], -105.092867258979) < 1e-8
_XTLLCalc y x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) cloglog madapt quad(20)
assert reldif(L[200], -105.092867258979) < 1e-7
* poisson
matrix b = (0.4, 0.6, -3)
capture drop xb
generate double xb = 0.6 + 0.4*x
_XTLLCalc cnt x, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) poisson avar(a) wvar(w) quad(12)
assert reldif(L[200], -295.6299394605539) < 1e-10
assert reldif(L[5], -9.420187714191874) < 1e-10
assert reldif(L[10], -15.43505350560613) < 1e-10
assert L[1] == 0 & L[4] == 0 & L[6] == 0
_GetAdap cnt x, shat(sh) hh(mh) ivar(id) b(b) poisson
_XTLLCalc cnt x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) poisson quad(30)
assert reldif(L[200], -295.6299394565472) < 1e-8
_XTLLCalc cnt x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) poisson madapt quad(20)
assert reldif(L[200], -295.6299394565472) < 1e-7
* intreg
matrix b = (0.5, 1, 0.6, 0.9)
capture drop xb
generate double xb = 1 + 0.5*x
_XTLLCalc lo hi x, xbeta(xb) w(one) lnf(L) noadapt b(b) g(g) negH(H) ivar(id) intreg cvar(c) avar(a) wvar(w) quad(12)
assert reldif(L[200], -171.9054259732029) < 1e-10
assert reldif(L[5], -3.828111312633581) < 1e-10
assert reldif(L[10], -7.464068439083413) < 1e-10
assert L[1] == 0 & L[4] == 0 & L[6] == 0
_GetAdap lo hi x, shat(sh) hh(mh) ivar(id) b(b) intreg cvar(c)
_XTLLCalc lo hi x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) intreg cvar(c) quad(30)
assert reldif(L[200], -171.9043768375868) < 1e-8
_XTLLCalc lo hi x, xbeta(xb) w(one) lnf(L) shat(sh) hh(mh) b(b) g(g) negH(H) ivar(id) intreg cvar(c) madapt quad(20)
assert reldif(L[200], -171.9043768375868) < 1e-7
* _GetRho at pooled logit coefficients
capture drop xb
matrix b = (1.2, -0.3, 99)
matrix colnames b = x _cons lnsig2u
_GetRho y x, w(one) b(b) rho(r) ivar(id) logit
assert reldif(scalar(r), 0.8472978603872034) < 1e-12
assert b[1, 3] == scalar(r) & b[1, 1] == 1.2 & b[1, 2] == -0.3
local names : colnames b
assert "`names'" == "c1 c2 c3"
