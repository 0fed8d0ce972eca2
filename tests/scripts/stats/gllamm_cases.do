* gllamm internals: selectors, composite terms, the binomial floor, the
* weight rules, the rescaled running integral and the ordinal final pass.
clear
set obs 6
gen long obs = _n
gen id = ceil(_n/3)
gen double y = mod(_n, 2)
gen double xb = 1
gen double zu = 0
gen one = 1
gen double N = 3
gen double ll = 7
gen double mu = .

* binomial with mu = 1 and y < N is impossible: -100; y = N gives 0
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(N) family(binom) link(ident)
assert ll == -100 & mu == 1
replace y = 3 in 1
_gllamm_fl ll mu in 1, y(y) xb(xb) zu(zu) denom(N) family(binom) link(ident)
assert ll[1] == 0
* y = 0 and mu = 0: the y ln(mu) term is 0, the contribution N ln 1 = 0
replace xb = 0
replace y = 0
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(one) family(binom) link(ident)
assert ll == 0

* an observation outside the if condition keeps its log likelihood but
* still receives its mean
replace ll = 7
replace xb = 0.5
_gllamm_fl ll mu if obs != 2, y(y) xb(xb) zu(zu) denom(one) family(binom) link(logit)
assert ll[2] == 7 & reldif(mu[2], invlogit(0.5)) < 1e-15 & ll[1] != 7

* two link words selected by lv(): lv 1 the first, lv 2 the second, others unchanged
gen lv = cond(_n <= 2, 1, cond(_n <= 4, 2, 9))
replace mu = -1
matrix oth = (1, 2)
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(one) lv(lv) oth(oth) family(binom) link(logit probit)
assert reldif(mu[1], invlogit(0.5)) < 1e-15 & reldif(mu[3], normal(0.5)) < 1e-15 & mu[5] == -1

* a composite term: the sum of all means of the one cluster
gen ind = cond(_n == 6, 1, 0)
gen co = 1
global HG_ind "ind"
global HG_co1 "co"
replace ll = 7
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(one) comp(1) family(binom) link(ident)
assert mu[6] == 3 & mu[1] == . & ll[1] == 7 & ll[6] == -100
capture confirm variable _delete
assert _rc != 0
* with clusters the sums are per run of the cluster variable
replace ind = 1
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(one) comp(1) cluster(id) family(binom) link(ident)
assert mu == 1.5

* ---- _gllamm_lnu ----
global HG_adapt "0"
global HG_lzpr "lzprobg"
foreach v in L P F F0 X lp {
    gen double `v' = 0
}
replace lp = -_n/4
* two effects with 3 and 5 points at point indices 2 and 4
matrix M_nrfc = (0, 2 \ 0, 0)
matrix M_nip = (0, 0 \ 3, 5)
matrix M_ip = (2, 4)
matrix M_zps3 = (-1.5, -0.25, -2)
matrix M_zps5 = (-3, -2.5, -1, -0.75, -4)
_gllamm_lnu, levno(2) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(0)
* first point: L = 1; each unit's last observation carries the unit sum
assert L == 1 & X == 0
assert P[1] == . & P[2] == . & P[3] == -1.5 & P[6] == -3.75
assert F[3] == 1.5 + 1 & F[6] == 3.75 + 1
* a second point 600 above the first is rescaled to exponent 500
matrix M_zps5 = (-3, -2.5, -1, 599.25, -4)
_gllamm_lnu, levno(2) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(0) what(0)
assert reldif(X[3], 500 - 600) < 1e-14
assert reldif(F[3], 2.5 - 100) < 1e-14
assert reldif(L[3], exp(-100) + exp(500)) < 1e-14
* the integral on the true scale: ln(L) - F = ln(exp(-2.5) + exp(597.5))
assert reldif(ln(L[3]) - F[3], 597.5 + ln(1 + exp(-600))) < 1e-14

* "lzprobf" without M_np takes the rule's weight
global HG_lzpr "lzprobf"
matrix M_nrfc = (0, 1 \ 0, 1)
matrix M_nip = (0 \ 3)
matrix M_ip = (3)
_gllamm_lnu, levno(2) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(0)
assert F[3] == 1.5 + 2
* with M_np(1, l) >= 1 it reads the weights from the variable of HG_p d k
matrix M_np = (0, 1)
gen double pw = -_n
global HG_p33 "pw"
_gllamm_lnu, levno(2) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(0)
assert F[3] == 1.5 + 3 & F[6] == 3.75 + 6

* class probabilities: p_a gets the point's term, the others are rescaled
matrix drop M_np
global HG_lzpr "lzprobm"
matrix M_ip = (1, 2)
gen double p1 = 2
gen double p2 = .
global HG_p1 "p1"
global HG_p2 "p2"
_gllamm_lnu, levno(2) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(2)
* first point: x = 0 and _delete + s + h = 0 at each unit's last observation
assert p1 == 2 & p2 == 1 if id != id[_n+1]

* level 3: the previous level's integrals folded into weighted logs
global HG_lzpr "lzprobg"
matrix M_nrfc = (0, 0, 0 \ 0, 0, 0)
gen double wt = 2
global HG_wt2 "wt"
replace lp = exp(_n)
replace F0 = 0.5
_gllamm_lnu, levno(3) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(0)
* unit sums of 2 (n - 0.5): 1 + 3 + 5 and 7 + 9 + 11; then cleared
assert reldif(P[3], 9) < 1e-14 & reldif(P[6], 27) < 1e-14
assert lp == 0 & F0 == 0
* an underflowed previous integral ends the run: a note, lnf missing, rc 0
replace lp = 1
replace lp = 1e-309 in 4
scalar lnf = 5
_gllamm_lnu, levno(3) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(0)
assert lnf == . & lp[1] == 1

* ---- _gllamm_ord ----
* cut points out of order give missing, then -100 in the final pass; a y
* that is no category keeps its value
clear
set obs 3
gen double y = cond(_n == 3, 7, 2)
gen double xb = 0
gen double zu = 0
gen double k1 = 1
gen double k2 = 0.5
gen double ll = cond(_n == 3, 4, .)
matrix olog = (1)
matrix nresp = (3)
matrix resp = (1 \ 2 \ 3)
_gllamm_ord ll, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) olog(olog) nresp(nresp) resp(resp)
assert ll[1] == -100 & ll[3] == 4
* nlog(0): only the final pass
replace ll = .
_gllamm_ord ll, y(y) xb(xb k1 k2) zu(zu) nlog(0) link(ologit) olog(olog) nresp(nresp) resp(resp)
assert ll == -100
