* factor_cmd8 against R (factor_oracle_table.R writes this file):
* factanal for ml, eigen for the principal methods.
set obs 120
generate double f1 = sin(_n*0.7)*1.3
generate double f2 = cos(_n*1.3)
generate double x1 = f1 + 0.6*sin(_n*2.1)
generate double x2 = f1 + 0.5*f2 + 0.7*cos(_n*3.7)
generate double x3 = 0.8*f1 + 0.8*sin(_n*5.3+1)
generate double x4 = f2 + 0.6*cos(_n*0.37+2)
generate double x5 = 0.7*f2 - 0.3*f1 + 0.9*sin(_n*1.9+0.5)
generate double x6 = 0.5*f1 + 0.5*f2 + 0.8*cos(_n*4.1+1.5)
quietly factor_cmd8 x1-x6, pc
assert r(N) == 120
assert r(k_f) == 6
assert reldif(r(lambda1), 2.9011210201310393) < 1e-9
assert reldif(r(lambda2),  1.694214086957341) < 1e-9
assert reldif(r(lambda3), 0.47399478431744924) < 1e-9
assert reldif(r(lambda4), 0.41918721037967754) < 1e-9
assert reldif(r(lambda5), 0.31499557937597955) < 1e-9
assert reldif(r(lambda6),  0.196487318838514) < 1e-9
quietly factor_cmd8 x1-x6, pcf
assert r(N) == 120
assert r(k_f) == 2
assert reldif(r(lambda1), 2.9011210201310393) < 1e-9
assert reldif(r(lambda2),  1.694214086957341) < 1e-9
assert reldif(r(lambda3), 0.47399478431744924) < 1e-9
assert reldif(r(lambda4), 0.41918721037967754) < 1e-9
assert reldif(r(lambda5), 0.31499557937597955) < 1e-9
assert reldif(r(lambda6),  0.196487318838514) < 1e-9
quietly factor_cmd8 x1-x6, pcf mineigen(0.4)
assert r(N) == 120
assert r(k_f) == 4
assert reldif(r(lambda1), 2.9011210201310393) < 1e-9
assert reldif(r(lambda2),  1.694214086957341) < 1e-9
assert reldif(r(lambda3), 0.47399478431744924) < 1e-9
assert reldif(r(lambda4), 0.41918721037967754) < 1e-9
assert reldif(r(lambda5), 0.31499557937597955) < 1e-9
assert reldif(r(lambda6),  0.196487318838514) < 1e-9
quietly factor_cmd8 x1-x6, pf
assert r(N) == 120
assert r(k_f) == 2
assert reldif(r(lambda1), 2.5076109118818852) < 1e-9
assert reldif(r(lambda2), 1.0988190243246478) < 1e-9
assert reldif(r(lambda3), -0.073115973771721132) < 1e-9
assert reldif(r(lambda4), -0.081661751070834343) < 1e-9
assert reldif(r(lambda5), -0.11909495201662519) < 1e-9
assert reldif(r(lambda6), -0.20357410879511506) < 1e-9
quietly factor_cmd8 x1-x6, ipf citerate(0)
assert r(N) == 120
assert r(k_f) == 2
assert reldif(r(lambda1), 2.5076109118818852) < 1e-9
assert reldif(r(lambda2), 1.0988190243246478) < 1e-9
assert reldif(r(lambda3), -0.073115973771721132) < 1e-9
assert reldif(r(lambda4), -0.081661751070834343) < 1e-9
assert reldif(r(lambda5), -0.11909495201662519) < 1e-9
assert reldif(r(lambda6), -0.20357410879511506) < 1e-9
quietly factor_cmd8 x1-x6, ipf citerate(3)
assert r(N) == 120
assert r(k_f) == 4
assert reldif(r(lambda1), 2.6074547238506929) < 1e-9
assert reldif(r(lambda2), 1.2600637484018808) < 1e-9
assert reldif(r(lambda3), 0.022500205153457166) < 1e-9
assert reldif(r(lambda4), 0.014322548136294661) < 1e-9
assert reldif(r(lambda5), -0.0085786828737058687) < 1e-9
assert reldif(r(lambda6), -0.041083132577653871) < 1e-9
quietly factor_cmd8 x1-x6, ipf factors(2)
assert r(N) == 120
assert r(k_f) == 2
assert reldif(r(lambda1), 2.6059078746910016) < 1e-7
assert reldif(r(lambda2), 1.2998560972790403) < 1e-7
assert reldif(r(lambda3), 0.013760256733747518) < 1e-7
assert reldif(r(lambda4), 0.0035152327464919031) < 1e-7
assert reldif(r(lambda5), -0.0079731937504900728) < 1e-7
assert reldif(r(lambda6), -0.0093326442198440988) < 1e-7
quietly factor_cmd8 x1-x6, ml factors(1) nolog tolerance(1e-9) nrtolerance(1e-13)
assert r(N) == 120
assert r(k_f) == 1
assert reldif(r(lambda1), 2.5551872324210074) < 1e-6
assert reldif(r(ll), -44.65322503214027) < 1e-7
assert reldif(r(ll_0), -168.36206922483535) < 1e-12
assert reldif(r(chi2_0), 247.41768838539016) < 1e-9
assert r(df_0) == 6
assert reldif(r(chi2_1), 86.701678604072356) < 1e-7
assert r(df_1) == 9
quietly factor_cmd8 x1-x6, ml factors(2) nolog tolerance(1e-9) nrtolerance(1e-13)
assert r(N) == 120
assert r(k_f) == 2
assert reldif(r(lambda1), 2.6042815119875251) < 1e-6
assert reldif(r(lambda2), 1.3024251927667221) < 1e-6
assert reldif(r(ll), -0.081216487529047754) < 1e-7
assert reldif(r(ll_0), -168.36206922483535) < 1e-12
assert reldif(r(chi2_0), 336.56170547461261) < 1e-9
assert r(df_0) == 12
assert reldif(r(chi2_1), 0.15679294120191165) < 1e-7
assert r(df_1) == 4
