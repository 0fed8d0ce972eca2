* Statistics of two-way tabulate against R (written by tab_stats_table.R):
* closed forms to 1e-12 relative, Fisher's exact test to 1e-9

* table 3x3
clear
set obs 9
generate a = floor((_n - 1) / 3) + 1
generate b = mod(_n - 1, 3) + 1
generate w = .
replace w = 12 in 1
replace w = 5 in 2
replace w = 3 in 3
replace w = 4 in 4
replace w = 10 in 5
replace w = 6 in 6
replace w = 2 in 7
replace w = 3 in 8
replace w = 15 in 9
quietly tabulate a b [fweight=w], all exact
assert r(N) == 60 & r(r) == 3 & r(c) == 3
assert reldif(r(chi2), 23.416666666666668) < 1e-12
assert reldif(r(p), 0.00010452592961266779) < 1e-12
assert reldif(r(chi2_lr), 22.752875533101022) < 1e-12
assert reldif(r(p_lr), 0.00014186377643459836) < 1e-12
assert reldif(r(CramersV), 0.44174527602328573) < 1e-12
assert reldif(r(gamma), 0.68577981651376152) < 1e-12
assert reldif(r(ase_gam), 0.11362736075756168) < 1e-12
assert reldif(r(taub), 0.50084384460417397) < 1e-12
assert reldif(r(ase_taub), 0.099435145329563754) < 1e-12
assert reldif(r(p_exact), 0.00019473346193609253) < 1e-9

* table 2x2
clear
set obs 4
generate a = floor((_n - 1) / 2) + 1
generate b = mod(_n - 1, 2) + 1
generate w = .
replace w = 8 in 1
replace w = 2 in 2
replace w = 1 in 3
replace w = 5 in 4
quietly tabulate a b [fweight=w], all exact
assert r(N) == 16 & r(r) == 2 & r(c) == 2
assert reldif(r(chi2), 6.1121693121693124) < 1e-12
assert reldif(r(p), 0.013425424881491258) < 1e-12
assert reldif(r(chi2_lr), 6.5152716556872505) < 1e-12
assert reldif(r(p_lr), 0.010695198302387413) < 1e-12
assert reldif(r(CramersV), 0.61807004620073769) < 1e-12
assert reldif(r(gamma), 0.90476190476190477) < 1e-12
assert reldif(r(ase_gam), 0.1225329350213723) < 1e-12
assert reldif(r(taub), 0.61807004620073769) < 1e-12
assert reldif(r(ase_taub), 0.19672011748860499) < 1e-12
assert reldif(r(p_exact), 0.034965034965034975) < 1e-9
assert reldif(r(p1_exact), 0.024475524475524479) < 1e-9

* table 4x5
clear
set obs 20
generate a = floor((_n - 1) / 5) + 1
generate b = mod(_n - 1, 5) + 1
generate w = .
replace w = 3 in 1
replace w = 0 in 2
replace w = 1 in 3
replace w = 4 in 4
replace w = 1 in 5
replace w = 2 in 6
replace w = 3 in 7
replace w = 1 in 8
replace w = 0 in 9
replace w = 4 in 10
replace w = 1 in 11
replace w = 2 in 12
replace w = 5 in 13
replace w = 2 in 14
replace w = 1 in 15
replace w = 0 in 16
replace w = 1 in 17
replace w = 2 in 18
replace w = 4 in 19
replace w = 5 in 20
quietly tabulate a b [fweight=w], all exact(1000)
assert r(N) == 42 & r(r) == 4 & r(c) == 5
assert reldif(r(chi2), 20.440878481787571) < 1e-12
assert reldif(r(p), 0.059192281286860514) < 1e-12
assert reldif(r(chi2_lr), 24.346905840959401) < 1e-12
assert reldif(r(p_lr), 0.018239605201466409) < 1e-12
assert reldif(r(CramersV), 0.40277685422563864) < 1e-12
assert reldif(r(gamma), 0.28650646950092423) < 1e-12
assert reldif(r(ase_gam), 0.15047489227878696) < 1e-12
assert reldif(r(taub), 0.22903222309666918) < 1e-12
assert reldif(r(ase_taub), 0.12163664565005812) < 1e-12
assert reldif(r(p_exact), 0.049339738326572083) < 1e-9

* table 2x3
clear
set obs 6
generate a = floor((_n - 1) / 3) + 1
generate b = mod(_n - 1, 3) + 1
generate w = .
replace w = 25 in 1
replace w = 14 in 2
replace w = 31 in 3
replace w = 9 in 4
replace w = 22 in 5
replace w = 17 in 6
quietly tabulate a b [fweight=w], all exact
assert r(N) == 118 & r(r) == 2 & r(c) == 3
assert reldif(r(chi2), 9.6233363484282606) < 1e-12
assert reldif(r(p), 0.0081342789788837917) < 1e-12
assert reldif(r(chi2_lr), 9.6455313383782144) < 1e-12
assert reldif(r(p_lr), 0.0080445078971614365) < 1e-12
assert reldif(r(CramersV), 0.28557608070011065) < 1e-12
assert reldif(r(gamma), 0.054782608695652171) < 1e-12
assert reldif(r(ase_gam), 0.14609586433584568) < 1e-12
assert reldif(r(taub), 0.032105438204510853) < 1e-12
assert reldif(r(ase_taub), 0.085606538489327547) < 1e-12
assert reldif(r(p_exact), 0.0085080910798693444) < 1e-9
