* Robust and clustered variances and score variables of _ologit and
* _oprobit against R's MASS::polr (ologit_robust_table.R writes this file).
set obs 80
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11)/4 - 1
generate double x3 = sin(_n*0.7)
generate y = 1 + mod(_n*_n, 3) + (x1 > 1) + (x3 > 0.5)
generate cl = mod(_n, 9)
* ordered logistic
quietly _ologit y x1 x2 x3, robust score(s*) tolerance(1e-10)
assert "`e(vce)'" == "robust" & "`e(vcetype)'" == "Robust"
assert "`e(crittype)'" == "log pseudolikelihood" & "`e(chi2type)'" == "Wald"
assert "`e(scorevars)'" == "s1 s2 s3 s4"
assert reldif(_se[x1], 0.40424360063302789) < 1e-5
assert reldif(_se[x2], 0.30560564400668622) < 1e-5
assert reldif(_se[x3], 0.35943268378057719) < 1e-5
assert reldif(_se[_cut1], 0.53721926383618612) < 1e-5
assert reldif(_se[_cut2], 0.45172077697786889) < 1e-5
assert reldif(_se[_cut3], 0.69699283003388834) < 1e-5
assert reldif(s1[1], 0.17244174498280143) < 1e-6
assert reldif(s2[1], 0) < 1e-6
assert reldif(s3[1], -0.30948095003941939) < 1e-6
assert reldif(s4[1], 0.13703920505661796) < 1e-6
assert reldif(s1[2], 0.31180810679810689) < 1e-6
assert reldif(s2[2], 0) < 1e-6
assert reldif(s3[2], 0) < 1e-6
assert reldif(s4[2], -0.31180810679810689) < 1e-6
assert reldif(s1[7], 0.69029093679248932) < 1e-6
assert reldif(s2[7], -0.73032477400080698) < 1e-6
assert reldif(s3[7], 0.040033837208317616) < 1e-6
assert reldif(s4[7], 0) < 1e-6
assert reldif(s1[40], -0.12488717727357608) < 1e-6
assert reldif(s2[40], -0.11959186085970454) < 1e-6
assert reldif(s3[40], 0.24447903813328062) < 1e-6
assert reldif(s4[40], 0) < 1e-6
quietly _ologit y x1 x2 x3, cluster(cl) tolerance(1e-10)
assert "`e(vce)'" == "cluster" & "`e(clustvar)'" == "cl" & e(N_clust) == 9
assert reldif(_se[x1], 0.61941665134222235) < 1e-5
assert reldif(_se[x2], 0.20274521048058675) < 1e-5
assert reldif(_se[x3], 0.9533424394207326) < 1e-5
assert reldif(_se[_cut1], 0.88240646336609085) < 1e-5
assert reldif(_se[_cut2], 0.66220361414759843) < 1e-5
assert reldif(_se[_cut3], 1.2155411757881889) < 1e-5
quietly _ologit y x1 x2 x3 [pweight=1+x1], tolerance(1e-10)
assert "`e(vcetype)'" == "Robust"
assert reldif(_b[x1], 2.2999235912752969) < 1e-7
assert reldif(_se[x1], 0.45856643872278374) < 1e-5
assert reldif(_b[x2], 0.13544211197844599) < 1e-7
assert reldif(_se[x2], 0.32807925113507713) < 1e-5
assert reldif(_b[x3], 1.988987595270324) < 1e-7
assert reldif(_se[x3], 0.36786787295680518) < 1e-5
assert reldif(_b[_cut1], -0.90777481640469659) < 1e-7
assert reldif(_se[_cut1], 0.55628633822697815) < 1e-5
assert reldif(_b[_cut2], 2.5944972469314029) < 1e-7
assert reldif(_se[_cut2], 0.50017823456567656) < 1e-5
assert reldif(_b[_cut3], 5.8693179227845711) < 1e-7
assert reldif(_se[_cut3], 0.81144618799640589) < 1e-5
drop s*
* ordered probit
quietly _oprobit y x1 x2 x3, robust score(s*) tolerance(1e-10)
assert "`e(vce)'" == "robust" & "`e(vcetype)'" == "Robust"
assert "`e(crittype)'" == "log pseudolikelihood" & "`e(chi2type)'" == "Wald"
assert "`e(scorevars)'" == "s1 s2 s3 s4"
assert reldif(_se[x1], 0.21789676317250931) < 1e-5
assert reldif(_se[x2], 0.16636256244138484) < 1e-5
assert reldif(_se[x3], 0.19516444978824107) < 1e-5
assert reldif(_se[_cut1], 0.28957458531386882) < 1e-5
assert reldif(_se[_cut2], 0.25229586983938224) < 1e-5
assert reldif(_se[_cut3], 0.36590895807232088) < 1e-5
assert reldif(s1[1], 0.29171875422137933) < 1e-6
assert reldif(s2[1], 0) < 1e-6
assert reldif(s3[1], -0.55517666569390955) < 1e-6
assert reldif(s4[1], 0.26345791147253023) < 1e-6
assert reldif(s1[2], 0.56183521707358219) < 1e-6
assert reldif(s2[2], 0) < 1e-6
assert reldif(s3[2], 0) < 1e-6
assert reldif(s4[2], -0.56183521707358219) < 1e-6
assert reldif(s1[7], 1.1559949115083976) < 1e-6
assert reldif(s2[7], -1.2045343194657059) < 1e-6
assert reldif(s3[7], 0.048539407957308232) < 1e-6
assert reldif(s4[7], 0) < 1e-6
assert reldif(s1[40], -0.17562696351481877) < 1e-6
assert reldif(s2[40], -0.26381977805264828) < 1e-6
assert reldif(s3[40], 0.43944674156746705) < 1e-6
assert reldif(s4[40], 0) < 1e-6
quietly _oprobit y x1 x2 x3, cluster(cl) tolerance(1e-10)
assert "`e(vce)'" == "cluster" & "`e(clustvar)'" == "cl" & e(N_clust) == 9
assert reldif(_se[x1], 0.3032196555802788) < 1e-5
assert reldif(_se[x2], 0.10226457333871194) < 1e-5
assert reldif(_se[x3], 0.51746997853876153) < 1e-5
assert reldif(_se[_cut1], 0.45148750467252824) < 1e-5
assert reldif(_se[_cut2], 0.36392276492748715) < 1e-5
assert reldif(_se[_cut3], 0.60956245079058091) < 1e-5
quietly _oprobit y x1 x2 x3 [pweight=1+x1], tolerance(1e-10)
assert "`e(vcetype)'" == "Robust"
assert reldif(_b[x1], 1.323856976872251) < 1e-7
assert reldif(_se[x1], 0.24423229723657616) < 1e-5
assert reldif(_b[x2], 0.072885918112193512) < 1e-7
assert reldif(_se[x2], 0.18037776027211944) < 1e-5
assert reldif(_b[x3], 1.1551395554793857) < 1e-7
assert reldif(_se[x3], 0.19923785792301671) < 1e-5
assert reldif(_b[_cut1], -0.46445279558124147) < 1e-7
assert reldif(_se[_cut1], 0.3054900644795247) < 1e-5
assert reldif(_b[_cut2], 1.5217995468018766) < 1e-7
assert reldif(_se[_cut2], 0.27693059575307849) < 1e-5
assert reldif(_b[_cut3], 3.4258808023778262) < 1e-7
assert reldif(_se[_cut3], 0.42365032838502387) < 1e-5
drop s*
