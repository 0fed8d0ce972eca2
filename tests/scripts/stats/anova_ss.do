* _reg_to_anova against R's drop1 (sum-to-zero contrasts) and anova on
* the same unbalanced data, written by anova_ss_table.R, agreeing to 1e-9 relative
set obs 90
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n/3), 3) + 1
generate c = mod(floor(_n/9), 2) + 1
generate double x = sin(_n*0.7) * 3
generate double y = a*2 + b*c + mod(_n*7, 11)/3 + x/2
drop if mod(_n, 7) == 0 | mod(_n, 11) == 0
generate w = 1 + mod(_n, 3)
quietly _regress y i.a##i.b
quietly _reg_to_anova, buildit
assert e(N) == 71
assert e(df_1) == 2
assert reldif(e(ss_1), 179.65308324524355) < 1e-9
assert reldif(e(F_1), 40.220827470680298) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 16.028842350146334) < 1e-9
assert reldif(e(F_2), 3.5885457186387484) < 1e-9
assert e(df_3) == 4
assert reldif(e(ss_3), 27.060428527256335) < 1e-9
assert reldif(e(F_3), 3.0291515386677017) < 1e-9
quietly _reg_to_anova, sequential
assert e(sstype) == "partial"
assert reldif(e(ss_1), 179.65308324524355) < 1e-9
quietly _regress y i.a##i.b
quietly _reg_to_anova, buildit sequential
assert e(sstype) == "sequential"
assert e(df_1) == 2
assert reldif(e(ss_1), 190.34396874860775) < 1e-9
assert reldif(e(F_1), 42.614308582009862) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 16.472250079907216) < 1e-9
assert reldif(e(F_2), 3.6878160761284278) < 1e-9
assert e(df_3) == 4
assert reldif(e(ss_3), 27.060428527256359) < 1e-9
assert reldif(e(F_3), 3.0291515386677044) < 1e-9
quietly _regress y i.b i.a c.x
quietly _reg_to_anova, buildit
assert e(N) == 71
assert e(df_1) == 2
assert reldif(e(ss_1), 42.348959266938238) < 1e-9
assert reldif(e(F_1), 9.8641962219527706) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 179.19901950172911) < 1e-9
assert reldif(e(F_2), 41.740206176131508) < 1e-9
assert e(df_3) == 1
assert reldif(e(ss_3), 25.998162922326458) < 1e-9
assert reldif(e(F_3), 12.111323863221171) < 1e-9
quietly _reg_to_anova, sequential
assert e(sstype) == "partial"
assert reldif(e(ss_1), 42.348959266938238) < 1e-9
quietly _regress y i.b i.a c.x
quietly _reg_to_anova, buildit sequential
assert e(sstype) == "sequential"
assert e(df_1) == 2
assert reldif(e(ss_1), 20.732012906363583) < 1e-9
assert reldif(e(F_1), 4.8290358706426151) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 186.08420592215145) < 1e-9
assert reldif(e(F_2),  43.34394877220501) < 1e-9
assert e(df_3) == 1
assert reldif(e(ss_3), 25.998162922326472) < 1e-9
assert reldif(e(F_3), 12.111323863221179) < 1e-9
quietly _regress y i.a i.b i.c i.a#i.b i.a#i.c i.b#i.c i.a#i.b#i.c
quietly _reg_to_anova, buildit
assert e(N) == 71
assert e(df_1) == 2
assert reldif(e(ss_1), 174.77789318263814) < 1e-9
assert reldif(e(F_1), 84.079583480254698) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 16.592155799148294) < 1e-9
assert reldif(e(F_2), 7.9819107738876323) < 1e-9
assert e(df_3) == 1
assert reldif(e(ss_3), 67.334368709622311) < 1e-9
assert reldif(e(F_3), 64.784459543689337) < 1e-9
assert e(df_4) == 4
assert reldif(e(ss_4), 26.722577686692468) < 1e-9
assert reldif(e(F_4), 6.4276527211252672) < 1e-9
assert e(df_5) == 2
assert reldif(e(ss_5), 5.2849743442435866) < 1e-9
assert reldif(e(F_5), 2.5424178852155546) < 1e-9
assert e(df_6) == 2
assert reldif(e(ss_6), 7.8616712311540056) < 1e-9
assert reldif(e(F_6), 3.7819774030769246) < 1e-9
assert e(df_7) == 4
assert reldif(e(ss_7), 2.0225875313648771) < 1e-9
assert reldif(e(F_7), 0.48649836112799788) < 1e-9
quietly _reg_to_anova, sequential
assert e(sstype) == "partial"
assert reldif(e(ss_1), 174.77789318263814) < 1e-9
quietly _regress y i.a i.b i.c i.a#i.b i.a#i.c i.b#i.c i.a#i.b#i.c
quietly _reg_to_anova, buildit sequential
assert e(sstype) == "sequential"
assert e(df_1) == 2
assert reldif(e(ss_1), 190.34396874860775) < 1e-9
assert reldif(e(F_1), 91.567882636265495) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 16.472250079907216) < 1e-9
assert reldif(e(F_2), 7.9242282904390233) < 1e-9
assert e(df_3) == 1
assert reldif(e(ss_3),  67.68505243323105) < 1e-9
assert reldif(e(F_3), 65.121863100597039) < 1e-9
assert e(df_4) == 4
assert reldif(e(ss_4), 27.134515865473695) < 1e-9
assert reldif(e(F_4), 6.5267373074560657) < 1e-9
assert e(df_5) == 2
assert reldif(e(ss_5), 5.4621192673230219) < 1e-9
assert reldif(e(F_5), 2.6276361646955375) < 1e-9
assert e(df_6) == 2
assert reldif(e(ss_6),  8.136787480317528) < 1e-9
assert reldif(e(F_6), 3.9143262900963314) < 1e-9
assert e(df_7) == 4
assert reldif(e(ss_7), 2.0225875313648722) < 1e-9
assert reldif(e(F_7), 0.48649836112799671) < 1e-9
quietly _regress y i.b i.a c.x
quietly _reg_to_anova, buildit
quietly _anovatest a c.x
assert r(df) == 3
assert reldif(r(ss), 212.08236884447777) < 1e-9
assert reldif(r(F),  32.93307380254371) < 1e-9
assert reldif(r(rss), e(rss)) < 1e-12
assert r(df_r) == e(df_r)
quietly _regress y i.a##i.b
quietly _reg_to_anova, buildit
quietly _anovatest b#a
assert r(df) == 4
assert reldif(r(ss), 27.060428527256335) < 1e-9
assert reldif(r(F), 3.0291515386677017) < 1e-9
assert reldif(r(rss), e(rss)) < 1e-12
assert r(df_r) == e(df_r)
quietly _regress y i.a i.b i.c i.a#i.b i.a#i.c i.b#i.c i.a#i.b#i.c
quietly _reg_to_anova, buildit
quietly _anovatest c#b#a
assert r(df) == 4
assert reldif(r(ss), 2.0225875313648771) < 1e-9
assert reldif(r(F), 0.48649836112799788) < 1e-9
assert reldif(r(rss), e(rss)) < 1e-12
assert r(df_r) == e(df_r)
quietly _regress y i.a##i.b [fweight=w]
quietly _reg_to_anova, buildit
assert e(N) == 143
assert e(df_1) == 2
assert reldif(e(ss_1), 398.21379001955802) < 1e-9
assert reldif(e(F_1),  100.1250623299056) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 25.342321375831375) < 1e-9
assert reldif(e(F_2), 6.3719579053628266) < 1e-9
assert e(df_3) == 4
assert reldif(e(ss_3), 59.265496468938977) < 1e-9
assert reldif(e(F_3), 7.4507233007599671) < 1e-9
quietly _reg_to_anova, sequential
assert e(sstype) == "partial"
assert reldif(e(ss_1), 398.21379001955802) < 1e-9
quietly _regress y i.a##i.b [fweight=w]
quietly _reg_to_anova, buildit sequential
assert e(sstype) == "sequential"
assert e(df_1) == 2
assert reldif(e(ss_1), 418.80800352425632) < 1e-9
assert reldif(e(F_1), 105.30317760987124) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 26.251838083267494) < 1e-9
assert reldif(e(F_2),  6.600642645330419) < 1e-9
assert e(df_3) == 4
assert reldif(e(ss_3), 59.265496468938878) < 1e-9
assert reldif(e(F_3), 7.4507233007599538) < 1e-9
quietly _regress y i.a##i.b [aweight=w]
quietly _reg_to_anova, buildit
assert e(N) == 71
assert e(df_1) == 2
assert reldif(e(ss_1), 197.71453910061965) < 1e-9
assert reldif(e(F_1), 46.326521376523452) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 12.582551172615496) < 1e-9
assert reldif(e(F_2),  2.948219329346959) < 1e-9
assert e(df_3) == 4
assert reldif(e(ss_3), 29.425526218843828) < 1e-9
assert reldif(e(F_3), 3.4473495869187891) < 1e-9
quietly _reg_to_anova, sequential
assert e(sstype) == "partial"
assert reldif(e(ss_1), 197.71453910061965) < 1e-9
quietly _regress y i.a##i.b [aweight=w]
quietly _reg_to_anova, buildit sequential
assert e(sstype) == "sequential"
assert e(df_1) == 2
assert reldif(e(ss_1), 207.93963811344142) < 1e-9
assert reldif(e(F_1), 48.722365759791025) < 1e-9
assert e(df_2) == 2
assert reldif(e(ss_2), 13.034129397985847) < 1e-9
assert reldif(e(F_2), 3.0540286866453901) < 1e-9
assert e(df_3) == 4
assert reldif(e(ss_3), 29.425526218843832) < 1e-9
assert reldif(e(F_3), 3.4473495869187896) < 1e-9
