* _mlogit against statsmodels' MNLogit (Newton) on the same data
* (mlogit_fits_table.py writes this file). Coefficients, standard errors
* and log likelihoods agree to 1e-7 relative. The fits run to a tight
* coefficient tolerance: the maximizer's variance belongs to the last
* point it evaluated, one step before the final coefficients.
set obs 120
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11)/4 - 1
generate double x3 = sin(_n*0.7)
generate y = 1 + mod(_n*_n, 3) + (mod(_n, 5) == 0) + (mod(_n, 7) == 3)
generate g = 1 + mod(_n, 9)
generate w = 1 + mod(_n, 4)
* most frequent outcome as base
quietly _mlogit y x1 x2 x3, tolerance(1e-9)
assert e(k_out) == 4 & e(baseout) == 2
assert reldif(e(ll), -125.51461819075973) < 1e-7
assert reldif([1]_b[x1], 0.10722713234641151) < 1e-7
assert reldif([1]_se[x1], 0.345744857983111) < 1e-7
assert reldif([1]_b[x2], -0.14887410614724114) < 1e-7
assert reldif([1]_se[x2], 0.29054903137372795) < 1e-7
assert reldif([1]_b[x3], 0.06667027398117639) < 1e-7
assert reldif([1]_se[x3], 0.321257436553744) < 1e-7
assert reldif([1]_b[_cons], -1.0006589351842958) < 1e-7
assert reldif([1]_se[_cons], 0.4358707446317677) < 1e-7
assert reldif([3]_b[x1], -0.3801938349108871) < 1e-7
assert reldif([3]_se[x1], 0.3769774107229627) < 1e-7
assert reldif([3]_b[x2], -0.05431576087196795) < 1e-7
assert reldif([3]_se[x2], 0.31511058019297195) < 1e-7
assert reldif([3]_b[x3], 0.21240854502295722) < 1e-7
assert reldif([3]_se[x3], 0.35038173774422665) < 1e-7
assert reldif([3]_b[_cons], -0.7655869386308641) < 1e-7
assert reldif([3]_se[_cons], 0.42771509159081195) < 1e-7
assert reldif([4]_b[x1], -0.8866904158661957) < 1e-7
assert reldif([4]_se[x1], 0.9655255810474579) < 1e-7
assert reldif([4]_b[x2], -0.3885862222430417) < 1e-7
assert reldif([4]_se[x2], 0.7682165088463617) < 1e-7
assert reldif([4]_b[x3], -0.5813700000552859) < 1e-7
assert reldif([4]_se[x3], 0.879393399118299) < 1e-7
assert reldif([4]_b[_cons], -2.381409982174672) < 1e-7
assert reldif([4]_se[_cons], 0.9143109897570844) < 1e-7
* baseoutcome()
quietly _mlogit y x1 x2, baseoutcome(3) tolerance(1e-9)
assert e(k_out) == 4 & e(baseout) == 3
assert reldif(e(ll), -125.98659796071095) < 1e-7
assert reldif([1]_b[x1], 0.4866746569578885) < 1e-7
assert reldif([1]_se[x1], 0.4401890630784302) < 1e-7
assert reldif([1]_b[x2], -0.08478666882030299) < 1e-7
assert reldif([1]_se[x2], 0.3682891080198346) < 1e-7
assert reldif([1]_b[_cons], -0.24735032097713736) < 1e-7
assert reldif([1]_se[_cons], 0.5172821761415374) < 1e-7
assert reldif([2]_b[x1], 0.3797120290083598) < 1e-7
assert reldif([2]_se[x1], 0.37595341324588294) < 1e-7
assert reldif([2]_b[x2], 0.06422994980942696) < 1e-7
assert reldif([2]_se[x2], 0.3141708784212656) < 1e-7
assert reldif([2]_b[_cons], 0.7517292386116056) < 1e-7
assert reldif([2]_se[_cons], 0.42648453826630356) < 1e-7
assert reldif([4]_b[x1], -0.48544343227757514) < 1e-7
assert reldif([4]_se[x1], 1.0059223005273588) < 1e-7
assert reldif([4]_b[x2], -0.26677231056232753) < 1e-7
assert reldif([4]_se[x2], 0.7969658723352763) < 1e-7
assert reldif([4]_b[_cons], -1.577851255448537) < 1e-7
assert reldif([4]_se[_cons], 0.9316026353242081) < 1e-7
* robust
quietly _mlogit y x1 x2, robust tolerance(1e-9)
assert e(k_out) == 4 & e(baseout) == 2
assert reldif(e(ll), -125.98659796071092) < 1e-7
assert reldif([1]_b[x1], 0.10696262794952861) < 1e-7
assert reldif([1]_se[x1], 0.36545946313832484) < 1e-7
assert reldif([1]_b[x2], -0.14901661862972987) < 1e-7
assert reldif([1]_se[x2], 0.2819018217197227) < 1e-7
assert reldif([1]_b[_cons], -0.999079559588743) < 1e-7
assert reldif([1]_se[_cons], 0.4591180326077633) < 1e-7
assert reldif([3]_b[x1], -0.3797120290083599) < 1e-7
assert reldif([3]_se[x1], 0.3489760237768902) < 1e-7
assert reldif([3]_b[x2], -0.06422994980942699) < 1e-7
assert reldif([3]_se[x2], 0.3251995204577434) < 1e-7
assert reldif([3]_b[_cons], -0.7517292386116056) < 1e-7
assert reldif([3]_se[_cons], 0.4040270642675027) < 1e-7
assert reldif([4]_b[x1], -0.8651554612859349) < 1e-7
assert reldif([4]_se[x1], 0.21347433827232337) < 1e-7
assert reldif([4]_b[x2], -0.33100226037175456) < 1e-7
assert reldif([4]_se[x2], 0.34966991881073567) < 1e-7
assert reldif([4]_b[_cons], -2.3295804940601426) < 1e-7
assert reldif([4]_se[_cons], 0.6440695458597728) < 1e-7
* clusters
quietly _mlogit y x1 x2, cluster(g) tolerance(1e-9)
assert e(k_out) == 4 & e(baseout) == 2
assert reldif(e(ll), -125.98659796071092) < 1e-7
assert reldif([1]_b[x1], 0.10696262794952861) < 1e-7
assert reldif([1]_se[x1], 0.10974856608433602) < 1e-7
assert reldif([1]_b[x2], -0.14901661862972987) < 1e-7
assert reldif([1]_se[x2], 0.26065338125841786) < 1e-7
assert reldif([1]_b[_cons], -0.999079559588743) < 1e-7
assert reldif([1]_se[_cons], 0.5789831365810757) < 1e-7
assert reldif([3]_b[x1], -0.3797120290083599) < 1e-7
assert reldif([3]_se[x1], 0.30898058772119913) < 1e-7
assert reldif([3]_b[x2], -0.06422994980942699) < 1e-7
assert reldif([3]_se[x2], 0.35089284182265235) < 1e-7
assert reldif([3]_b[_cons], -0.7517292386116056) < 1e-7
assert reldif([3]_se[_cons], 0.2769725049457713) < 1e-7
assert reldif([4]_b[x1], -0.8651554612859349) < 1e-7
assert reldif([4]_se[x1], 0.11365529699667384) < 1e-7
assert reldif([4]_b[x2], -0.33100226037175456) < 1e-7
assert reldif([4]_se[x2], 0.2832263797324043) < 1e-7
assert reldif([4]_b[_cons], -2.3295804940601426) < 1e-7
assert reldif([4]_se[_cons], 0.512396321524297) < 1e-7
* pweights
quietly _mlogit y x1 x2 [pw=w], tolerance(1e-9)
assert e(k_out) == 4 & e(baseout) == 2
assert reldif(e(ll), -314.05481068725555) < 1e-7
assert e(N) == 120 & "`e(vcetype)'" == "Robust" & "`e(chi2type)'" == "Wald"
assert "`e(crittype)'" == "log pseudolikelihood"
assert reldif([1]_b[x1], 0.28725998665071695) < 1e-7
assert reldif([1]_se[x1], 0.3977654980443672) < 1e-7
assert reldif([1]_b[x2], -0.21051434006918768) < 1e-7
assert reldif([1]_se[x2], 0.30087145712749436) < 1e-7
assert reldif([1]_b[_cons], -1.1931614370423334) < 1e-7
assert reldif([1]_se[_cons], 0.49926661246647164) < 1e-7
assert reldif([3]_b[x1], -0.44525493377272946) < 1e-7
assert reldif([3]_se[x1], 0.37847429474071886) < 1e-7
assert reldif([3]_b[x2], -0.005787573509958126) < 1e-7
assert reldif([3]_se[x2], 0.39321289753014477) < 1e-7
assert reldif([3]_b[_cons], -0.7198679857713274) < 1e-7
assert reldif([3]_se[_cons], 0.4273223668537609) < 1e-7
assert reldif([4]_b[x1], -0.8099370835174075) < 1e-7
assert reldif([4]_se[x1], 0.23397657163086358) < 1e-7
assert reldif([4]_b[x2], -0.3155051979283091) < 1e-7
assert reldif([4]_se[x2], 0.42532356903563) < 1e-7
assert reldif([4]_b[_cons], -2.3281280571014564) < 1e-7
assert reldif([4]_se[_cons], 0.7135151034353715) < 1e-7
* noconstant
quietly _mlogit y x1 x3, noconstant tolerance(1e-9)
assert e(k_out) == 4 & e(baseout) == 2
assert reldif(e(ll), -133.30329619070167) < 1e-7
assert reldif([1]_b[x1], -0.6063321378746195) < 1e-7
assert reldif([1]_se[x1], 0.18632828446123129) < 1e-7
assert reldif([1]_b[x3], 0.05424857899381808) < 1e-7
assert reldif([1]_se[x3], 0.31908735359798096) < 1e-7
assert reldif([3]_b[x1], -0.9289014351404041) < 1e-7
assert reldif([3]_se[x1], 0.22679626518657797) < 1e-7
assert reldif([3]_b[x3], 0.19784097490388933) < 1e-7
assert reldif([3]_se[x3], 0.35657368063112505) < 1e-7
assert reldif([4]_b[x1], -3.1560008049012334) < 1e-7
assert reldif([4]_se[x1], 0.8343788526340656) < 1e-7
assert reldif([4]_b[x3], -0.20509523433660537) < 1e-7
assert reldif([4]_se[x3], 0.5798805748225128) < 1e-7
