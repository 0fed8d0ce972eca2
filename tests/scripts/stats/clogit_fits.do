* _clogit against R's survival::clogit(method = "exact") on the same data
* (clogit_fits_table.R writes this file). Coefficients, standard errors
* and log likelihoods agree to 1e-7 relative. The fits run to a tight
* coefficient tolerance: the maximizer's variance belongs to the last
* point it evaluated, one step before the final coefficients.
set obs 60
generate g = int((_n - 1)/4) + 1
generate y = mod(7*_n, 5) < 2
generate y1 = mod(_n, 4) == mod(g, 4)
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11)/4 - 1
generate double o = mod(_n, 3) / 5
generate h = int((_n - 1)/9) + 1
generate y9 = mod(_n*_n, 7) < 4
* several positives per group
quietly _regress y x1 x2
quietly _clogit y x1 x2, group(g) tolerance(1e-9)
assert e(N) == 60
assert reldif(e(ll), -24.02808000451525) < 1e-7
assert reldif(_b[x1], 0.23031395469507371) < 1e-7
assert reldif(_se[x1], 0.37795795395226595) < 1e-7
assert reldif(_b[x2], -0.20745648472610323) < 1e-7
assert reldif(_se[x2], 0.33085567268909988) < 1e-7
* one positive per group
quietly _regress y x1 x2
quietly _clogit y1 x1 x2, group(g) tolerance(1e-9)
assert e(N) == 60
assert reldif(e(ll), -20.55063396174808) < 1e-7
assert reldif(_b[x1], -0.071263359836252899) < 1e-7
assert reldif(_se[x1], 0.40780227810381281) < 1e-7
assert reldif(_b[x2], -0.24824236963748578) < 1e-7
assert reldif(_se[x2], 0.36501391003662625) < 1e-7
* offset
quietly _regress y x1 x2
quietly _clogit y x1 x2, group(g) offset(o) tolerance(1e-9)
assert e(N) == 60
assert reldif(e(ll), -24.194223320528817) < 1e-7
assert reldif(_b[x1], 0.25647983991773987) < 1e-7
assert reldif(_se[x1], 0.38392026826715953) < 1e-7
assert reldif(_b[x2], -0.2162658263318494) < 1e-7
assert reldif(_se[x2], 0.33203409969798847) < 1e-7
* groups of nine
quietly _regress y x1 x2
quietly _clogit y9 x1 x2, group(h) tolerance(1e-9)
assert e(N) == 60
assert reldif(e(ll), -25.407249829911532) < 1e-7
assert reldif(_b[x1], -0.56756973986540316) < 1e-7
assert reldif(_se[x1], 0.43046244050827692) < 1e-7
assert reldif(_b[x2], 0.3006898293690819) < 1e-7
assert reldif(_se[x2],  0.358863344648371) < 1e-7
