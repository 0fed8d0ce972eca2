* _ologit and _oprobit against R's MASS::polr on the same data
* (ologit_fits_table.R writes this file). Coefficients, cut points and
* log likelihoods agree to 1e-7 relative, standard errors to 1e-5 (polr's
* Hessian is numerical). The fits run to a tight coefficient tolerance:
* the maximizer's variance belongs to the last point it evaluated.
set obs 80
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11)/4 - 1
generate double x3 = sin(_n*0.7)
generate y = 1 + mod(_n*_n, 3) + (x1 > 1) + (x3 > 0.5)
generate double o = mod(_n, 4) / 10
* ordered logit
quietly _ologit y x1 x2 x3, tolerance(1e-9)
assert reldif(e(ll), -69.020387291671582) < 1e-7
assert reldif(_b[x1], 2.1504894663118104) < 1e-7
assert reldif(_se[x1], 0.42783867096492012) < 1e-5
assert reldif(_b[x2], 0.17304903132609722) < 1e-7
assert reldif(_se[x2], 0.29219174680871018) < 1e-5
assert reldif(_b[x3], 1.9459985935336364) < 1e-7
assert reldif(_se[x3],  0.392791951874917) < 1e-5
assert reldif(_b[_cut1], -1.1420364255264588) < 1e-7
assert reldif(_se[_cut1], 0.48247333715613672) < 1e-5
assert reldif(_b[_cut2], 2.4463255119915521) < 1e-7
assert reldif(_se[_cut2], 0.54072312565057945) < 1e-5
assert reldif(_b[_cut3], 5.6865564489908609) < 1e-7
assert reldif(_se[_cut3], 0.84787999495561184) < 1e-5
* ordered probit
quietly _oprobit y x1 x2 x3, tolerance(1e-9)
assert reldif(e(ll), -68.495567986376287) < 1e-7
assert reldif(_b[x1], 1.2428053938666639) < 1e-7
assert reldif(_se[x1], 0.23532925392627418) < 1e-5
assert reldif(_b[x2], 0.088853373325930476) < 1e-7
assert reldif(_se[x2], 0.16725479222850079) < 1e-5
assert reldif(_b[x3], 1.1279204561706555) < 1e-7
assert reldif(_se[x3], 0.21788932928889204) < 1e-5
assert reldif(_b[_cut1], -0.59321258863610915) < 1e-7
assert reldif(_se[_cut1], 0.26732716177308696) < 1e-5
assert reldif(_b[_cut2], 1.4427885449757918) < 1e-7
assert reldif(_se[_cut2], 0.30786628710678188) < 1e-5
assert reldif(_b[_cut3], 3.3303118815902542) < 1e-7
assert reldif(_se[_cut3], 0.4561713232543349) < 1e-5
* ordered logit with an offset
quietly _ologit y x1 x2, offset(o) tolerance(1e-9)
assert reldif(e(ll), -84.601818522109411) < 1e-7
assert reldif(_b[x1], 1.6937044791328772) < 1e-7
assert reldif(_se[x1], 0.37442621522150477) < 1e-5
assert reldif(_b[x2], 0.083126782528966117) < 1e-7
assert reldif(_se[x2], 0.27685787179842841) < 1e-5
assert reldif(_b[_cut1], -0.6430074727181404) < 1e-7
assert reldif(_se[_cut1], 0.43914761420896348) < 1e-5
assert reldif(_b[_cut2], 2.0963404624797608) < 1e-7
assert reldif(_se[_cut2], 0.46986223195649263) < 1e-5
assert reldif(_b[_cut3], 4.5388426863801792) < 1e-7
assert reldif(_se[_cut3], 0.66214307150320728) < 1e-5
