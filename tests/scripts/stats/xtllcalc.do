* _XTLLCalc, _GetAdap and _GetRho against R (xtllcalc_table.R writes this
* file): the plain 12-point rule against the same rule built with statmod,
* the adaptive rule (30 points at _GetAdap's modes, 20 points with the
* moment iteration) against integrate() of each panel's integrand; the
* plain rule's gradient and negative Hessian against numDeriv's.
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
matrix W = (3.389180185357554, 0.2095421037799104, 1.988642511650422)
assert mreldif(g, W) < 1e-8
matrix W = (8.994137708664011, -0.07527405146537922, -2.085564097066874 \ -0.07527405146537922, 6.764377564793603, 1.796758519206146 \ -2.085564097066874, 1.796758519206146,   5.8312670048138)
assert mreldif(H, W) < 1e-7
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
matrix W = (2.923468498483696, -0.9028766056364892, 2.546178278677482)
assert mreldif(g, W) < 1e-8
matrix W = (26.22337696532915, 0.2745391803247245, -3.661926154263588 \ 0.2745391803247245,  19.6269087131696, 1.839067205258117 \ -3.661926154263588, 1.839067205258117, 6.125637050914549)
assert mreldif(H, W) < 1e-7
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
matrix W = (1.439824258293239, 0.7737486858431712, 5.599976826274532)
assert mreldif(g, W) < 1e-8
matrix W = (20.44403859008174,  1.98294170998139, -2.895231224365883 \  1.98294170998139, 21.82518042892515, 2.557530024930538 \ -2.895231224365883, 2.557530024930538,  4.71678643179309)
assert mreldif(H, W) < 1e-7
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
matrix W = (5.148099695758755, 20.91763795536076, -0.09925730850520013)
assert mreldif(g, W) < 1e-8
matrix W = (146.1761733998302, 38.54065958948949, 2.459570675330707 \ 38.54065958948949, 262.7305002627241, 12.61487192466506 \ 2.459570675330707, 12.61487192466506, 2.396701636149539)
assert mreldif(H, W) < 1e-7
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
matrix W = (5.607629522694142, -9.299883403164955, -16.29970459208639, -53.30427023339529)
assert mreldif(g, W) < 1e-8
matrix W = (61.22975478189008, 0.4549741969346908, 7.142131339056664, 8.155505436235758 \ 0.4549741969346908, 68.07013678145988, -18.8293205384421, -9.689859369228616 \ 7.142131339056664, -18.8293205384421, 43.85011026850957, 7.364473649172377 \ 8.155505436235758, -9.689859369228616, 7.364473649172377, 39.19997303883841)
assert mreldif(H, W) < 1e-7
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
