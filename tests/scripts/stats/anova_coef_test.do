* Coefficient tests through _anovatest after the current anova and manova
* against R's lm on the same unbalanced data, written by
* anova_coef_test_table.R, agreeing to 1e-9 relative
set obs 60
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n/3), 2) + 1
generate c = mod(_n*3, 7)
generate double y = a + b*2 + mod(_n*7, 11)/3
generate double y2 = a - b + mod(_n*5, 13)/4
drop if mod(_n, 7) == 0
quietly _regress y i.a##i.b c
quietly _reg_to_anova, buildit
quietly _anovatest 2.a = 3.a
assert reldif(r(F), 1.7795624629029358) < 1e-9
assert r(df) == 1 & r(df_r) == 45
assert reldif(r(p), 0.18891537618080873) < 1e-9
quietly _anovatest 3.a#2.b - 2*c = 0, accumulate
assert reldif(r(F), 1.2987356145921918) < 1e-9
assert r(df) == 2 & r(df_r) == 45
assert reldif(r(p), 0.28290736872361638) < 1e-9
* the term tests still come first: a names the term, not a coefficient
quietly _anovatest a
assert r(df) == 2
quietly _manova y y2 = i.a i.b c
quietly _anovatest [y]2.a = [y]3.a
assert reldif(r(F), 8.0813925535868503) < 1e-9
assert r(df) == 1 & r(df_r) == 47
assert reldif(r(p), 0.0065976381576150142) < 1e-9
quietly _anovatest [y2]2.a = [y]3.a, accumulate
assert reldif(r(F), 4.9948639652221622) < 1e-9
assert r(df) == 2 & r(df_r) == 47
assert reldif(r(p), 0.010791453548375806) < 1e-9
* after manova only equations of coefficients are tested this way
capture _anovatest [y]2.a
assert _rc == 198
capture _anovatest [y3]2.a = 0
assert _rc == 111
