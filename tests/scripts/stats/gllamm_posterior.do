* gllamm weights under adaptive quadrature and the posterior moments at
* levels 2 and 3.
clear
set obs 6
gen long obs = _n
gen id = ceil(_n/3)
foreach v in L P F F0 X {
    gen double `v' = 0
}
gen double lp = -_n/4
global HG_adapt "0"
global HG_lzpr "lzprobg"
matrix M_nrfc = (0, 1 \ 0, 2)
matrix M_nip = (0 \ 3)
matrix M_ip = (2)
matrix M_zps3 = (-1.5, -0.25, -2)
* adaptive quadrature with sigma = 1 and E = z gives the plain weight
matrix M_znow = (0.7)
gen double sd = 1
gen double e11 = 0.7
global HG_SD1 "sd"
global HG_E11 "e11"
global HG_adapt "1"
_gllamm_lnu, levno(2) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(0)
assert F[3] == 1.5 + 0.25 & F[6] == 3.75 + 0.25
* sigma = 2 adds ln 2; E = 0 adds z^2/2
replace sd = 2
replace e11 = 0
_gllamm_lnu, levno(2) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(0)
assert reldif(F[3], 1.5 + 0.25 - ln(2) - 0.49/2) < 1e-14
* posterior means: at the first point each current moment gains its
* previous-level value (the point's rescaled weight is 1 there)
global HG_adapt "0"
gen double e12 = 5
gen double v111 = _n
gen double v112 = 1
global HG_E12 "e12"
global HG_V111 "v111"
global HG_V112 "v112"
global HG_tprf "1"
replace e11 = 0.5
_gllamm_lnu, levno(2) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(1)
assert e12 == 5.5 & v112 == 1 + _n
* level 3: the previous level's moments are first divided by the integral
* of their unit (here 2), accumulated, then cleared
matrix M_nrfc = (0, 1, 1 \ 0, 2, 2)
replace lp = 2
replace e12 = 6
replace v112 = 4
gen double e13 = 1
gen double v113 = 0
global HG_E13 "e13"
global HG_V113 "v113"
gen one = 1
global HG_wt2 "one"
_gllamm_lnu, levno(3) lintlv(L) lintprv(lp) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(1) what(1)
assert e13 == 4 & v113 == 2
assert e12 == 0 & v112 == 0 & lp == 0
