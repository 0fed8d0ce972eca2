* cox against R's survival::coxph on the same data (cox_fits_table.R
* writes this file). Coefficients, standard errors and log likelihoods
* agree to 1e-7 relative.
set obs 60
generate t = 1 + mod(7*_n, 23)
generate d = mod(_n, 5) != 0
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11)/4 - 1
generate s = mod(_n, 3)
generate w = 1 + mod(_n, 3)
generate double o = mod(_n, 4) / 10
generate t0 = mod(_n, 3) * (t > 3)
generate id = int((_n - 1)/3) + 1
generate tid = mod(_n - 1, 3)*8 + 1 + mod(5*_n, 7)
generate g = 1 + mod(_n, 3)
generate double tu = _n + mod(_n, 7)/10
* Breslow ties
quietly cox t x1 x2, dead(d)
assert reldif(e(ll), -149.89415446696415) < 1e-7
assert reldif(e(ll_0), -150.37000264450759) < 1e-7
assert "`e(ties)'" == "breslow"
assert reldif(_b[x1], 0.12062436388039569) < 1e-7
assert reldif(_se[x1], 0.23354381795586579) < 1e-7
assert reldif(_b[x2], -0.14821332390595343) < 1e-7
assert reldif(_se[x2], 0.18840128937875253) < 1e-7
* Efron ties
quietly cox t x1 x2, dead(d) efron
assert reldif(e(ll), -146.66148014867619) < 1e-7
assert reldif(e(ll_0), -147.17788544628579) < 1e-7
assert "`e(ties)'" == "efron"
assert reldif(_b[x1], 0.11602355570591359) < 1e-7
assert reldif(_se[x1], 0.23389661490605598) < 1e-7
assert reldif(_b[x2], -0.15968695023512322) < 1e-7
assert reldif(_se[x2], 0.1885673568328449) < 1e-7
* strata, Breslow
quietly cox t x1 x2, dead(d) strata(s)
assert reldif(e(ll), -97.465318971799945) < 1e-7
assert reldif(e(ll_0), -97.987388655905633) < 1e-7
assert reldif(_b[x1], 0.12140516142845041) < 1e-7
assert reldif(_se[x1], 0.23576751556664569) < 1e-7
assert reldif(_b[x2], -0.17266605124815379) < 1e-7
assert reldif(_se[x2], 0.19969755787630483) < 1e-7
* strata, Efron
quietly cox t x1 x2, dead(d) strata(s) efron
assert reldif(e(ll), -97.465318971799945) < 1e-7
assert reldif(e(ll_0), -97.987388655905633) < 1e-7
assert reldif(_b[x1], 0.12140516142845041) < 1e-7
assert reldif(_se[x1], 0.23576751556664569) < 1e-7
assert reldif(_b[x2], -0.17266605124815379) < 1e-7
assert reldif(_se[x2], 0.19969755787630483) < 1e-7
* exact partial likelihood
quietly cox t x1 x2, dead(d) exactp
assert reldif(e(ll), -126.89368469967306) < 1e-7
assert reldif(e(ll_0), -127.41641528363814) < 1e-7
assert "`e(ties)'" == "partial"
assert reldif(_b[x1], 0.12692185159575625) < 1e-7
assert reldif(_se[x1], 0.24305670667517618) < 1e-7
assert reldif(_b[x2], -0.16613050166926588) < 1e-7
assert reldif(_se[x2], 0.2006744188904821) < 1e-7
* exact partial likelihood, strata
quietly cox t x1 x2, dead(d) strata(s) exactp
assert reldif(e(ll), -97.465318971799945) < 1e-7
assert reldif(e(ll_0), -97.987388655905633) < 1e-7
assert reldif(_b[x1], 0.12140516142845034) < 1e-7
assert reldif(_se[x1], 0.2357675155666456) < 1e-7
assert reldif(_b[x2], -0.17266605124815373) < 1e-7
assert reldif(_se[x2], 0.19969755787630486) < 1e-7
* entry times
quietly cox t x1 x2, dead(d) t0(t0)
assert reldif(e(ll), -147.53638864947632) < 1e-7
assert reldif(e(ll_0), -148.0037647084221) < 1e-7
assert reldif(_b[x1], 0.11582882112136149) < 1e-7
assert reldif(_se[x1], 0.23349232632565464) < 1e-7
assert reldif(_b[x2], -0.15016758034228694) < 1e-7
assert reldif(_se[x2], 0.18909555495054139) < 1e-7
* entry times and strata, Efron
quietly cox t x1 x2, dead(d) t0(t0) strata(s) efron
assert reldif(e(ll), -91.447253713894582) < 1e-7
assert reldif(e(ll_0), -91.941856887527365) < 1e-7
assert reldif(_b[x1], 0.12541112788297698) < 1e-7
assert reldif(_se[x1], 0.23650018392706726) < 1e-7
assert reldif(_b[x2], -0.16870172385150647) < 1e-7
assert reldif(_se[x2], 0.20492870069354782) < 1e-7
* implied entry times
quietly cox tid x1 x2, dead(d) id(id)
assert reldif(e(ll), -131.8691588031765) < 1e-7
assert reldif(e(ll_0), -133.10202196731166) < 1e-7
assert reldif(_b[x1], -0.39090819255704168) < 1e-7
assert reldif(_se[x1], 0.24846664016891229) < 1e-7
assert reldif(_b[x2], -0.0073037097992840333) < 1e-7
assert reldif(_se[x2], 0.18539683040467644) < 1e-7
* frequency weights
quietly cox t x1 x2 [fweight=w], dead(d)
assert reldif(e(ll), -365.53661530677329) < 1e-7
assert reldif(e(ll_0), -367.8666454507794) < 1e-7
assert reldif(_b[x1], 0.20162722306996458) < 1e-7
assert reldif(_se[x1], 0.1659089802285437) < 1e-7
assert reldif(_b[x2], -0.21181487334885069) < 1e-7
assert reldif(_se[x2], 0.13115436810266365) < 1e-7
* offset
quietly cox t x1 x2, dead(d) offset(o)
assert reldif(e(ll), -150.20117232535117) < 1e-7
assert reldif(e(ll_0), -150.79381794419942) < 1e-7
assert reldif(_b[x1], 0.1438486803651996) < 1e-7
assert reldif(_se[x1], 0.23462523927113421) < 1e-7
assert reldif(_b[x2], -0.15903290759362279) < 1e-7
assert reldif(_se[x2], 0.18701757120917323) < 1e-7
* time-varying covariate, texp the time
quietly cox t x1, dead(d) tvc(x2)
assert reldif(e(ll), -149.62067542836684) < 1e-7
assert reldif(e(ll_0), -150.37000264450762) < 1e-7
assert reldif(_b[main:x1], 0.12718281704457332) < 1e-7
assert reldif(_se[main:x1], 0.23240368100497952) < 1e-7
assert reldif(_b[tvc:x2], -0.014781662105537993) < 1e-7
assert reldif(_se[tvc:x2],  0.013726295451387) < 1e-7
* time-varying covariate, texp(ln(t))
quietly cox t x1, dead(d) tvc(x2) texp(ln(t))
assert reldif(e(ll), -149.70924796543252) < 1e-7
assert reldif(e(ll_0), -150.37000264450762) < 1e-7
assert reldif(_b[main:x1], 0.12132429120750965) < 1e-7
assert reldif(_se[main:x1], 0.23279411461624536) < 1e-7
assert reldif(_b[tvc:x2], -0.078019325289146471) < 1e-7
assert reldif(_se[tvc:x2], 0.078583372953824129) < 1e-7
* no tied failure times
quietly cox tu x1 x2, dead(d) efron
assert reldif(e(ll), -152.82433807967286) < 1e-7
assert reldif(e(ll_0), -152.84641405406634) < 1e-7
assert "`e(ties)'" == "none"
assert reldif(_b[x1], -0.037097454714844033) < 1e-7
assert reldif(_se[x1], 0.22192461657114707) < 1e-7
assert reldif(_b[x2], 0.018401764802957091) < 1e-7
assert reldif(_se[x2], 0.1862088683172555) < 1e-7
* gamma frailty, theta 0.5
quietly cox t x1 x2, dead(d) theta(0.5) gampen(g)
assert colsof(e(b)) == 5
assert reldif(e(ll), -152.95370588639179) < 1e-7
assert reldif(_b[x1], 0.13932209814159827) < 1e-7
assert reldif(_b[x2], -0.17488910564208623) < 1e-7
assert reldif(_b[__w_1], -0.12593841087004706) < 1e-7
assert reldif(_b[__w_2], -0.047458946260112607) < 1e-7
assert reldif(_b[__w_3], 0.1524474276368965) < 1e-7
