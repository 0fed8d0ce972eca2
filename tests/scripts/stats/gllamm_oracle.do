* gllamm internals against SciPy; written by gllamm_oracle_table.py.
clear
set obs 9
gen double fv = .
quietly replace fv = 1 in 1
quietly replace fv = 1 in 2
quietly replace fv = 1 in 3
quietly replace fv = 2 in 4
quietly replace fv = 2 in 5
quietly replace fv = 3 in 6
quietly replace fv = 3 in 7
quietly replace fv = 4 in 8
quietly replace fv = 4 in 9
gen double lv = .
quietly replace lv = 1 in 1
quietly replace lv = 1 in 2
quietly replace lv = 1 in 3
quietly replace lv = 2 in 4
quietly replace lv = 2 in 5
quietly replace lv = 3 in 6
quietly replace lv = 3 in 7
quietly replace lv = 2 in 8
quietly replace lv = 2 in 9
gen double y = .
quietly replace y = 2 in 1
quietly replace y = 0 in 2
quietly replace y = 5 in 3
quietly replace y = 3 in 4
quietly replace y = 0 in 5
quietly replace y = 1.7 in 6
quietly replace y = -0.40000000000000002 in 7
quietly replace y = 2.5 in 8
quietly replace y = 0.29999999999999999 in 9
gen double xb = .
quietly replace xb = 0.29999999999999999 in 1
quietly replace xb = -1.2 in 2
quietly replace xb = 1.5 in 3
quietly replace xb = 0.69999999999999996 in 4
quietly replace xb = -0.5 in 5
quietly replace xb = 1.2 in 6
quietly replace xb = 0.29999999999999999 in 7
quietly replace xb = 0.59999999999999998 in 8
quietly replace xb = -0.20000000000000001 in 9
gen double zu = .
quietly replace zu = -0.10000000000000001 in 1
quietly replace zu = 0.40000000000000002 in 2
quietly replace zu = 0.20000000000000001 in 3
quietly replace zu = 0.20000000000000001 in 4
quietly replace zu = 0.10000000000000001 in 5
quietly replace zu = 0.10000000000000001 in 6
quietly replace zu = -0.20000000000000001 in 7
quietly replace zu = 0.10000000000000001 in 8
quietly replace zu = 0.050000000000000003 in 9
gen double N = .
quietly replace N = 3 in 1
quietly replace N = 1 in 2
quietly replace N = 5 in 3
quietly replace N = 1 in 4
quietly replace N = 1 in 5
quietly replace N = 1 in 6
quietly replace N = 1 in 7
quietly replace N = 1 in 8
quietly replace N = 1 in 9
gen double s = .
quietly replace s = 1 in 1
quietly replace s = 1 in 2
quietly replace s = 1 in 3
quietly replace s = 1 in 4
quietly replace s = 1 in 5
quietly replace s = 0.80000000000000004 in 6
quietly replace s = 2.5 in 7
quietly replace s = 0.69999999999999996 in 8
quietly replace s = 1.3 in 9
gen double ll = .
gen double mu = .
matrix oth = (1, 2, 3)
_gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(N) st(s) fv(fv) lv(lv) oth(oth) family(binom poiss gauss gamma) link(logit log ident)
assert reldif(mu[1], 0.54983399731247795) < 1e-12 & reldif(ll[1], -0.89580431947666594) < 1e-12
assert reldif(mu[2], 0.31002551887238755) < 1e-12 & reldif(ll[2], -0.37110066594777763) < 1e-12
assert reldif(mu[3], 0.84553473491646525) < 1e-12 & reldif(ll[3], -0.83893014693132983) < 1e-12
assert reldif(mu[4], 2.4596031111569494) < 1e-12 & reldif(ll[4], -1.5513625803850046) < 1e-12
assert reldif(mu[5], 0.67032004603563933) < 1e-12 & reldif(ll[5], -0.67032004603563933) < 1e-12
assert reldif(mu[6], 1.3) < 1e-12 & reldif(ll[6], -0.82079498189046296) < 1e-12
assert reldif(mu[7], 0.099999999999999978) < 1e-12 & reldif(ll[7], -1.8552292650788278) < 1e-12
assert reldif(mu[8], 2.0137527074704766) < 1e-12 & reldif(ll[8], -1.5704526671145098) < 1e-12
assert reldif(mu[9], 0.86070797642505781) < 1e-12 & reldif(ll[9], -0.34753486640386483) < 1e-12
clear
set obs 5
gen double lv = .
quietly replace lv = 1 in 1
quietly replace lv = 1 in 2
quietly replace lv = 1 in 3
quietly replace lv = 2 in 4
quietly replace lv = 2 in 5
gen double y = .
quietly replace y = 1 in 1
quietly replace y = 2 in 2
quietly replace y = 3 in 3
quietly replace y = 0 in 4
quietly replace y = 1 in 5
gen double xb = .
quietly replace xb = 0.20000000000000001 in 1
quietly replace xb = 0.20000000000000001 in 2
quietly replace xb = 1.1000000000000001 in 3
quietly replace xb = 0.40000000000000002 in 4
quietly replace xb = 0.40000000000000002 in 5
gen double zu = .
quietly replace zu = 0.10000000000000001 in 1
quietly replace zu = -0.29999999999999999 in 2
quietly replace zu = 0.20000000000000001 in 3
quietly replace zu = 0.10000000000000001 in 4
quietly replace zu = -0.20000000000000001 in 5
gen double k1 = .
quietly replace k1 = -0.5 in 1
quietly replace k1 = -0.5 in 2
quietly replace k1 = -0.5 in 3
quietly replace k1 = 0 in 4
quietly replace k1 = 0 in 5
gen double k2 = .
quietly replace k2 = 0.80000000000000004 in 1
quietly replace k2 = 0.80000000000000004 in 2
quietly replace k2 = 0.80000000000000004 in 3
quietly replace k2 = 0 in 4
quietly replace k2 = 0 in 5
gen double c2 = .
quietly replace c2 = 0 in 1
quietly replace c2 = 0 in 2
quietly replace c2 = 0 in 3
quietly replace c2 = 0.29999999999999999 in 4
quietly replace c2 = 0.29999999999999999 in 5
gen double ll = .
matrix olog = (1, 2)
matrix nresp = (3, 2)
matrix resp = (1, 0 \ 2, 1 \ 3, .)
_gllamm_ord ll, y(y) xb(xb k1 k2 c2) zu(zu) lv(lv) nlog(2) link(ologit oprobit) olog(olog) nresp(nresp) resp(resp)
assert reldif(ll[1], -1.1711006659477778) < 1e-12
assert reldif(ll[2], -1.1723541097884456) < 1e-12
assert reldif(ll[3], -0.47407698418010663) < 1e-12
assert reldif(ll[4], -0.86573952268159515) < 1e-12
assert reldif(ll[5], -0.77615459273027332) < 1e-12
clear
set obs 60
gen long obs = _n
gen id = ceil(_n/5)
gen double x = cos(_n*1.3)
gen double y = mod(_n*7, 5) < 2 | mod(_n, 11) == 0
gen double xb = -0.29999999999999999 + 0.80000000000000004*x
gen one = 1
foreach v in zu ll mu L P F F0 X {
    gen double `v' = .
}
matrix Z = (-5.3874808900112328,-4.6036824495507442,-3.9447640401156252,-3.3478545673832163,-2.7888060584281305,-2.2549740020892757,-1.7385377121165861,-1.2340762153953231,-0.73747372854539439,-0.24534070830090124,0.24534070830090124,0.73747372854539439,1.2340762153953231,1.7385377121165861,2.2549740020892757,2.7888060584281305,3.3478545673832163,3.9447640401156252,4.6036824495507442,5.3874808900112328)
matrix M_zps20 = (-29.704241511181127,-22.11676111764163,-16.607895497091569,-12.333424067234969,-8.9570457281352329,-6.303382957935046,-4.2688524293625116,-2.7886144987405204,-1.8217692891416608,-1.344028046485978,-1.344028046485978,-1.8217692891416608,-2.7886144987405204,-4.2688524293625116,-6.303382957935046,-8.9570457281352329,-12.333424067234969,-16.607895497091569,-22.11676111764163,-29.704241511181127)
matrix M_nrfc = (0, 1 \ 0, 1)
matrix M_nip = (0 \ 20)
global HG_lzpr "lzprobg"
global HG_adapt "0"
forvalues k = 1/20 {
    matrix M_ip = (`k')
    quietly replace zu = sqrt(2)*1.2*Z[1,`k']
    _gllamm_fl ll mu, y(y) xb(xb) zu(zu) denom(one) family(binom) link(logit)
    _gllamm_lnu, levno(2) lintlv(L) lintprv(ll) lprodlv(P) lfaclv(F) lfacprv(F0) extra(X) lnf(lnf) prvsort(obs) sortlst(id) first(`=`k' == 1') what(0)
}
gen double lu = ln(L) - F if id != id[_n+1]
quietly summarize lu
assert reldif(r(sum), -44.877562148526337) < 1e-10
* the quadrature rule itself against adaptive integration
assert reldif(r(sum), -44.877541872471269) < 1e-6
