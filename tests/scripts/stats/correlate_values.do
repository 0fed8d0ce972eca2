* correlate against R's cor, cov and cov.wt on the same data
* (correlate_values_table.R writes this file); agreement to 1e-12.
set obs 25
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = sin(_n*0.9) * 4
generate double x3 = mod(_n, 5) - 2 + x1/2
generate w = 1 + mod(_n, 4)
quietly correlate x1 x2 x3
assert r(N) ==                 25
matrix C = r(C)
assert reldif(r(rho), 0.26837404489498995) < 1e-12
assert reldif(C[1,1],                  1) < 1e-12
assert reldif(C[2,1], 0.26837404489498995) < 1e-12
assert reldif(C[2,2],                  1) < 1e-12
assert reldif(C[3,1], 0.22652462093005885) < 1e-12
assert reldif(C[3,2], 0.15078865970096358) < 1e-12
assert reldif(C[3,3],                  1) < 1e-12
quietly correlate x1 x2 x3, covariance
assert r(N) ==                 25
matrix C = r(C)
assert reldif(r(Var_1), 0.45074074074074078) < 1e-12
assert reldif(r(Var_2),  8.223254173795981) < 1e-12
assert reldif(r(cov_12), 0.51668490759957497) < 1e-12
assert reldif(C[1,1], 0.45074074074074078) < 1e-12
assert reldif(C[2,1], 0.51668490759957497) < 1e-12
assert reldif(C[2,2],  8.223254173795981) < 1e-12
assert reldif(C[3,1], 0.22537037037037039) < 1e-12
assert reldif(C[3,2], 0.6407793935518673) < 1e-12
assert reldif(C[3,3], 2.1960185185185184) < 1e-12
quietly correlate x1 x2 x3 [fweight=w]
assert r(N) ==                 62
matrix C = r(C)
assert reldif(r(rho), 0.2709924755206099) < 1e-12
assert reldif(C[1,1],                  1) < 1e-12
assert reldif(C[2,1], 0.2709924755206099) < 1e-12
assert reldif(C[2,2],                  1) < 1e-12
assert reldif(C[3,1], 0.19504976513009697) < 1e-12
assert reldif(C[3,2], 0.05622848402225207) < 1e-12
assert reldif(C[3,3],                  1) < 1e-12
quietly correlate x1 x2 x3 [fweight=w], covariance
assert r(N) ==                 62
matrix C = r(C)
assert reldif(r(Var_1), 0.46374640108114462) < 1e-12
assert reldif(r(Var_2), 7.7015542498579501) < 1e-12
assert reldif(r(cov_12), 0.51213764237139092) < 1e-12
assert reldif(C[1,1], 0.46374640108114462) < 1e-12
assert reldif(C[2,1], 0.51213764237139092) < 1e-12
assert reldif(C[2,2], 7.7015542498579501) < 1e-12
assert reldif(C[3,1], 0.1881573535460368) < 1e-12
assert reldif(C[3,2], 0.22104518151797831) < 1e-12
assert reldif(C[3,3], 2.0066469827839475) < 1e-12
quietly correlate x1 x2 x3 [aweight=w]
assert r(N) ==                 25
matrix C = r(C)
assert reldif(r(rho), 0.27099247552061001) < 1e-12
assert reldif(C[1,1], 0.99999999999999989) < 1e-12
assert reldif(C[2,1], 0.27099247552061001) < 1e-12
assert reldif(C[2,2], 1.0000000000000002) < 1e-12
assert reldif(C[3,1], 0.19504976513009703) < 1e-12
assert reldif(C[3,2], 0.056228484022252098) < 1e-12
assert reldif(C[3,3], 0.99999999999999989) < 1e-12
