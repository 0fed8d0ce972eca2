* _manova against R's summary.manova on the same unbalanced data, written
* by manova_stats_table.R, agreeing to 1e-9 relative
set obs 90
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n/3), 3) + 1
generate double y1 = a*2 + b + mod(_n*7, 11)/3
generate double y2 = a - b*0.5 + mod(_n*5, 13)/4
generate double y3 = sin(_n) + b*a/4 + mod(_n*3, 7)/5
drop if mod(_n, 7) == 0 | mod(_n, 11) == 0
generate cell = (a - 1)*3 + b
quietly _manova y1 y2 = i.a i.b i.a#i.b
assert e(N) == 71
assert e(df_r) == 62
assert reldif(el(e(stat_3), 1, 1), 0.97939608969375569) < 1e-9
assert reldif(el(e(stat_3), 1, 2), 0.15957499588431967) < 1e-9
assert el(e(stat_3), 1, 3) ==                  8
assert reldif(el(e(stat_3), 1, 4),                122) < 1e-9
assert reldif(el(e(stat_3), 1, 5), 0.99554068757777625) < 1e-9
assert reldif(el(e(stat_3), 2, 1), 0.020688663555896609) < 1e-9
assert reldif(el(e(stat_3), 2, 2), 0.16201305939696134) < 1e-9
assert el(e(stat_3), 2, 3) ==                  8
assert reldif(el(e(stat_3), 2, 4),                124) < 1e-9
assert reldif(el(e(stat_3), 2, 5), 0.99530466766755754) < 1e-9
assert reldif(el(e(stat_3), 3, 1), 0.02095082599626074) < 1e-9
assert reldif(el(e(stat_3), 3, 2), 0.15713119497195555) < 1e-9
assert el(e(stat_3), 3, 3) ==                  8
assert reldif(el(e(stat_3), 3, 4),                120) < 1e-9
assert reldif(el(e(stat_3), 3, 5), 0.99576911597461237) < 1e-9
assert reldif(el(e(stat_3), 4, 1), 0.015291847677014126) < 1e-9
assert reldif(el(e(stat_3), 4, 2), 0.23702363899371895) < 1e-9
assert el(e(stat_3), 4, 3) ==                  4
assert reldif(el(e(stat_3), 4, 4),                 62) < 1e-9
assert reldif(el(e(stat_3), 4, 5), 0.9163994720447719) < 1e-9
assert e(df_3) == 4
assert reldif(el(e(stat_m), 1, 1), 0.10562141568779249) < 1e-9
assert reldif(el(e(stat_m), 1, 2), 15.836936547308955) < 1e-9
assert el(e(stat_m), 1, 3) ==                 16
assert reldif(el(e(stat_m), 1, 4),                122) < 1e-9
assert reldif(el(e(stat_m), 1, 5), 1.0968906602527648e-22) < 1e-9
assert reldif(el(e(stat_m), 2, 1), 1.2806411053984841) < 1e-9
assert reldif(el(e(stat_m), 2, 2), 13.796963714942486) < 1e-9
assert el(e(stat_m), 2, 3) ==                 16
assert reldif(el(e(stat_m), 2, 4),                124) < 1e-9
assert reldif(el(e(stat_m), 2, 5), 1.4867075284407762e-20) < 1e-9
assert reldif(el(e(stat_m), 3, 1), 4.8107295278817013) < 1e-9
assert reldif(el(e(stat_m), 3, 2), 18.040235729556379) < 1e-9
assert el(e(stat_m), 3, 3) ==                 16
assert reldif(el(e(stat_m), 3, 4),                120) < 1e-9
assert reldif(el(e(stat_m), 3, 5), 9.4125728921234735e-25) < 1e-9
assert reldif(el(e(stat_m), 4, 1),  3.864382334653317) < 1e-9
assert reldif(el(e(stat_m), 4, 2), 29.948963093563208) < 1e-9
assert el(e(stat_m), 4, 3) ==                  8
assert reldif(el(e(stat_m), 4, 4),                 62) < 1e-9
assert reldif(el(e(stat_m), 4, 5), 1.548327059922971e-18) < 1e-9
quietly _manova y1 y2 y3 = i.a i.b
assert reldif(el(e(stat_2), 1, 1), 0.40622113581654529) < 1e-9
assert reldif(el(e(stat_2), 1, 2), 12.138342837650873) < 1e-9
assert el(e(stat_2), 1, 3) ==                  6
assert reldif(el(e(stat_2), 1, 4),                128) < 1e-9
assert reldif(el(e(stat_2), 1, 5), 9.0003025106062333e-11) < 1e-9
assert reldif(el(e(stat_2), 2, 1), 0.60529092202792911) < 1e-9
assert reldif(el(e(stat_2), 2, 2),  9.403134209900859) < 1e-9
assert el(e(stat_2), 2, 3) ==                  6
assert reldif(el(e(stat_2), 2, 4),                130) < 1e-9
assert reldif(el(e(stat_2), 2, 5), 1.4495368630898539e-08) < 1e-9
assert reldif(el(e(stat_2), 3, 1), 1.4333739803286354) < 1e-9
assert reldif(el(e(stat_2), 3, 2),  15.05042679345067) < 1e-9
assert el(e(stat_2), 3, 3) ==                  6
assert reldif(el(e(stat_2), 3, 4),                126) < 1e-9
assert reldif(el(e(stat_2), 3, 5), 6.204755588551747e-13) < 1e-9
assert reldif(el(e(stat_2), 4, 1), 1.4133223719769978) < 1e-9
assert reldif(el(e(stat_2), 4, 2), 30.621984726168289) < 1e-9
assert el(e(stat_2), 4, 3) ==                  3
assert reldif(el(e(stat_2), 4, 4),                 65) < 1e-9
assert reldif(el(e(stat_2), 4, 5), 1.8479429280841651e-12) < 1e-9
assert e(df_2) == 2
quietly _manova y1 y2 y3 = i.cell
assert reldif(el(e(stat_1), 1, 1), 0.086725446178751164) < 1e-9
assert reldif(el(e(stat_1), 1, 2), 9.6285739642944286) < 1e-9
assert el(e(stat_1), 1, 3) ==                 24
assert reldif(el(e(stat_1), 1, 4), 174.61947159523464) < 1e-9
assert reldif(el(e(stat_1), 1, 5), 2.8398181992164464e-21) < 1e-9
assert reldif(el(e(stat_1), 2, 1), 1.3648802973954777) < 1e-9
assert reldif(el(e(stat_1), 2, 2),  6.469142465818206) < 1e-9
assert el(e(stat_1), 2, 3) ==                 24
assert reldif(el(e(stat_1), 2, 4),                186) < 1e-9
assert reldif(el(e(stat_1), 2, 5), 1.3753527318384756e-14) < 1e-9
assert reldif(el(e(stat_1), 3, 1), 5.5880943876707487) < 1e-9
assert reldif(el(e(stat_1), 3, 2),  13.65978628097294) < 1e-9
assert el(e(stat_1), 3, 3) ==                 24
assert reldif(el(e(stat_1), 3, 4),                176) < 1e-9
assert reldif(el(e(stat_1), 3, 5), 7.602062474144005e-29) < 1e-9
assert reldif(el(e(stat_1), 4, 1), 4.5791879155238604) < 1e-9
assert reldif(el(e(stat_1), 4, 2), 35.488706345309922) < 1e-9
assert el(e(stat_1), 4, 3) ==                  8
assert reldif(el(e(stat_1), 4, 4),                 62) < 1e-9
assert reldif(el(e(stat_1), 4, 5), 2.4258331799015041e-20) < 1e-9
assert e(df_1) == 8
assert reldif(el(e(stat_m), 1, 1), 0.086725446178751164) < 1e-9
assert reldif(el(e(stat_m), 1, 2), 9.6285739642944286) < 1e-9
assert el(e(stat_m), 1, 3) ==                 24
assert reldif(el(e(stat_m), 1, 4), 174.61947159523464) < 1e-9
assert reldif(el(e(stat_m), 1, 5), 2.8398181992164464e-21) < 1e-9
assert reldif(el(e(stat_m), 2, 1), 1.3648802973954777) < 1e-9
assert reldif(el(e(stat_m), 2, 2),  6.469142465818206) < 1e-9
assert el(e(stat_m), 2, 3) ==                 24
assert reldif(el(e(stat_m), 2, 4),                186) < 1e-9
assert reldif(el(e(stat_m), 2, 5), 1.3753527318384756e-14) < 1e-9
assert reldif(el(e(stat_m), 3, 1), 5.5880943876707487) < 1e-9
assert reldif(el(e(stat_m), 3, 2),  13.65978628097294) < 1e-9
assert el(e(stat_m), 3, 3) ==                 24
assert reldif(el(e(stat_m), 3, 4),                176) < 1e-9
assert reldif(el(e(stat_m), 3, 5), 7.602062474144005e-29) < 1e-9
assert reldif(el(e(stat_m), 4, 1), 4.5791879155238604) < 1e-9
assert reldif(el(e(stat_m), 4, 2), 35.488706345309922) < 1e-9
assert el(e(stat_m), 4, 3) ==                  8
assert reldif(el(e(stat_m), 4, 4),                 62) < 1e-9
assert reldif(el(e(stat_m), 4, 5), 2.4258331799015041e-20) < 1e-9
generate double x = sin(_n*0.7) * 3
quietly _manova y1 y2 = i.b c.x
assert reldif(el(e(stat_2), 1, 1), 0.97843411869211716) < 1e-9
assert reldif(el(e(stat_2), 1, 2), 0.72736024793517728) < 1e-9
assert el(e(stat_2), 1, 3) ==                  2
assert reldif(el(e(stat_2), 1, 4),                 66) < 1e-9
assert reldif(el(e(stat_2), 1, 5), 0.48701509103962437) < 1e-9
assert reldif(el(e(stat_2), 2, 1), 0.021565881307882988) < 1e-9
assert reldif(el(e(stat_2), 2, 2), 0.72736024793518106) < 1e-9
assert el(e(stat_2), 2, 3) ==                  2
assert reldif(el(e(stat_2), 2, 4),                 66) < 1e-9
assert reldif(el(e(stat_2), 2, 5), 0.48701509103962259) < 1e-9
assert reldif(el(e(stat_2), 3, 1), 0.022041219634399423) < 1e-9
assert reldif(el(e(stat_2), 3, 2), 0.72736024793518095) < 1e-9
assert el(e(stat_2), 3, 3) ==                  2
assert reldif(el(e(stat_2), 3, 4),                 66) < 1e-9
assert reldif(el(e(stat_2), 3, 5), 0.48701509103962271) < 1e-9
assert reldif(el(e(stat_2), 4, 1), 0.022041219634399423) < 1e-9
assert reldif(el(e(stat_2), 4, 2), 0.72736024793518095) < 1e-9
assert el(e(stat_2), 4, 3) ==                  2
assert reldif(el(e(stat_2), 4, 4),                 66) < 1e-9
assert reldif(el(e(stat_2), 4, 5), 0.48701509103962271) < 1e-9
assert e(df_2) == 1
quietly _manova y1 y2 = i.a i.b i.a#i.b
assert reldif(el(e(E), 1, 1), 62.809523809523789) < 1e-9
assert reldif(el(e(E), 2, 1), 3.2053571428571463) < 1e-9
assert reldif(el(e(E), 2, 2), 58.252728174603163) < 1e-9
generate c = mod(_n, 4)
quietly _manova y1 y2 = i.a / i.c|i.a /
assert e(df_2) == 9
assert e(errorterm_1) == "c|a"
assert reldif(el(e(stat_1), 1, 1), 0.034799381299790592) < 1e-9
assert reldif(el(e(stat_1), 1, 2), 17.442441307415276) < 1e-9
assert el(e(stat_1), 1, 3) ==                  4
assert reldif(el(e(stat_1), 1, 4),                 16) < 1e-9
assert reldif(el(e(stat_1), 2, 1), 0.99685347681681524) < 1e-9
assert reldif(el(e(stat_1), 2, 2), 4.4717701173316113) < 1e-9
assert el(e(stat_1), 2, 3) ==                  4
assert reldif(el(e(stat_1), 2, 4),                 18) < 1e-9
assert reldif(el(e(stat_1), 3, 1), 26.826562016756924) < 1e-9
assert reldif(el(e(stat_1), 3, 2), 46.946483529324617) < 1e-9
assert el(e(stat_1), 3, 3) ==                  4
assert reldif(el(e(stat_1), 3, 4),                 14) < 1e-9
assert reldif(el(e(stat_1), 4, 1), 26.792613067570038) < 1e-9
assert reldif(el(e(stat_1), 4, 2), 120.56675880406517) < 1e-9
assert el(e(stat_1), 4, 3) ==                  2
assert reldif(el(e(stat_1), 4, 4),                  9) < 1e-9
quietly _manova y1 y2 = i.a i.b i.a#i.b
assert reldif(el(e(stat_1), 1, 1), 0.22928157925678205) < 1e-9
assert reldif(el(e(stat_1), 1, 2), 33.196454209542424) < 1e-9
assert el(e(stat_1), 1, 3) ==                  4
assert reldif(el(e(stat_1), 1, 4),                122) < 1e-9
assert reldif(el(e(stat_1), 2, 1), 0.77105345786915003) < 1e-9
assert reldif(el(e(stat_1), 2, 2), 19.449712721026277) < 1e-9
assert el(e(stat_1), 2, 3) ==                  4
assert reldif(el(e(stat_1), 2, 4),                124) < 1e-9
assert reldif(el(e(stat_1), 3, 1), 3.3599881251450268) < 1e-9
assert reldif(el(e(stat_1), 3, 2), 50.399821877175398) < 1e-9
assert el(e(stat_1), 3, 3) ==                  4
assert reldif(el(e(stat_1), 3, 4),                120) < 1e-9
assert reldif(el(e(stat_1), 4, 1), 3.3595531722248655) < 1e-9
assert reldif(el(e(stat_1), 4, 2), 104.14614833897083) < 1e-9
assert el(e(stat_1), 4, 3) ==                  2
assert reldif(el(e(stat_1), 4, 4),                 62) < 1e-9
assert reldif(el(e(stat_2), 1, 1), 0.42051658376872575) < 1e-9
assert reldif(el(e(stat_2), 1, 2), 16.533605868275227) < 1e-9
assert el(e(stat_2), 1, 3) ==                  4
assert reldif(el(e(stat_2), 1, 4),                122) < 1e-9
assert reldif(el(e(stat_2), 2, 1), 0.58529980032766871) < 1e-9
assert reldif(el(e(stat_2), 2, 2), 12.825539866581101) < 1e-9
assert el(e(stat_2), 2, 3) ==                  4
assert reldif(el(e(stat_2), 2, 4),                124) < 1e-9
assert reldif(el(e(stat_2), 3, 1), 1.3641959777034218) < 1e-9
assert reldif(el(e(stat_2), 3, 2), 20.462939665551328) < 1e-9
assert el(e(stat_2), 3, 3) ==                  4
assert reldif(el(e(stat_2), 3, 4),                120) < 1e-9
assert reldif(el(e(stat_2), 4, 1), 1.3539805270006082) < 1e-9
assert reldif(el(e(stat_2), 4, 2), 41.973396337018855) < 1e-9
assert el(e(stat_2), 4, 3) ==                  2
assert reldif(el(e(stat_2), 4, 4),                 62) < 1e-9
quietly _manova y1 y2 = a b a#b
assert e(df_1) == 1
assert reldif(el(e(stat_3), 1, 1), 0.95175887832219364) < 1e-9
assert reldif(el(e(stat_3), 1, 2), 0.25447059555693841) < 1e-9
assert el(e(stat_3), 1, 3) ==                 12
assert reldif(el(e(stat_3), 1, 4),                122) < 1e-9
assert reldif(el(e(stat_3), 1, 5), 0.99448655168189803) < 1e-9
assert reldif(el(e(stat_3), 2, 1), 0.048645393585771038) < 1e-9
assert reldif(el(e(stat_3), 2, 2), 0.25760006172156596) < 1e-9
assert el(e(stat_3), 2, 3) ==                 12
assert reldif(el(e(stat_3), 2, 4),                124) < 1e-9
assert reldif(el(e(stat_3), 2, 5), 0.99417689588962388) < 1e-9
assert reldif(el(e(stat_3), 3, 1), 0.050261521966751134) < 1e-9
assert reldif(el(e(stat_3), 3, 2), 0.25130760983375566) < 1e-9
assert el(e(stat_3), 3, 3) ==                 12
assert reldif(el(e(stat_3), 3, 4),                120) < 1e-9
assert reldif(el(e(stat_3), 3, 5), 0.99478712999263075) < 1e-9
assert reldif(el(e(stat_3), 4, 1), 0.039511032139655615) < 1e-9
assert reldif(el(e(stat_3), 4, 2), 0.40828066544310798) < 1e-9
assert el(e(stat_3), 4, 3) ==                  6
assert reldif(el(e(stat_3), 4, 4),                 62) < 1e-9
assert reldif(el(e(stat_3), 4, 5), 0.87081374611810181) < 1e-9
assert e(df_3) == 6
assert reldif(el(e(stat_1), 1, 1), 0.75294860189958057) < 1e-9
quietly _manova y1 y2 y3 = i.a i.b i.a#i.b
matrix T = (1, -1, 0 \ 2, .5, 0)
quietly _manovatest a#b, ytransform(T)
assert reldif(el(r(stat), 1, 1), 0.97939608969375569) < 1e-9
assert reldif(el(r(stat), 1, 2), 0.15957499588431967) < 1e-9
assert el(r(stat), 1, 3) ==                  8
assert reldif(el(r(stat), 1, 4),                122) < 1e-9
assert reldif(el(r(stat), 1, 5), 0.99554068757777625) < 1e-9
assert reldif(el(r(stat), 2, 1), 0.020688663555896658) < 1e-9
assert reldif(el(r(stat), 2, 2), 0.1620130593969617) < 1e-9
assert el(r(stat), 2, 3) ==                  8
assert reldif(el(r(stat), 2, 4),                124) < 1e-9
assert reldif(el(r(stat), 2, 5), 0.99530466766755754) < 1e-9
assert reldif(el(r(stat), 3, 1), 0.020950825996260792) < 1e-9
assert reldif(el(r(stat), 3, 2), 0.15713119497195593) < 1e-9
assert el(r(stat), 3, 3) ==                  8
assert reldif(el(r(stat), 3, 4),                120) < 1e-9
assert reldif(el(r(stat), 3, 5), 0.99576911597461237) < 1e-9
assert reldif(el(r(stat), 4, 1), 0.01529184767701414) < 1e-9
assert reldif(el(r(stat), 4, 2), 0.23702363899371917) < 1e-9
assert el(r(stat), 4, 3) ==                  4
assert reldif(el(r(stat), 4, 4),                 62) < 1e-9
assert reldif(el(r(stat), 4, 5), 0.91639947204477179) < 1e-9
assert r(df) == 4
assert r(df_r) == 62
assert rowsof(r(H)) == 2
* the term test repeats the fit's own test of the term
quietly _manovatest a#b
matrix D = r(stat) - e(stat_3)
assert abs(D[1,1]) + abs(D[2,2]) + abs(D[3,5]) + abs(D[4,4]) < 1e-12
generate w = 1 + mod(_n, 3)
quietly _manova y1 y2 = i.a i.b [fw=w] if b != 3
assert e(N) == 101
assert reldif(el(e(stat_2), 1, 1), 0.74054198413971539) < 1e-9
assert reldif(el(e(stat_2), 1, 2), 16.817391894075264) < 1e-9
assert el(e(stat_2), 1, 3) ==                  2
assert reldif(el(e(stat_2), 1, 4),                 96) < 1e-9
assert reldif(el(e(stat_2), 1, 5), 5.4750097546564015e-07) < 1e-9
assert reldif(el(e(stat_2), 2, 1), 0.25945801586028461) < 1e-9
assert reldif(el(e(stat_2), 2, 2), 16.817391894075261) < 1e-9
assert el(e(stat_2), 2, 3) ==                  2
assert reldif(el(e(stat_2), 2, 4),                 96) < 1e-9
assert reldif(el(e(stat_2), 2, 5), 5.4750097546564111e-07) < 1e-9
assert reldif(el(e(stat_2), 3, 1), 0.35036233112656795) < 1e-9
assert reldif(el(e(stat_2), 3, 2), 16.817391894075261) < 1e-9
assert el(e(stat_2), 3, 3) ==                  2
assert reldif(el(e(stat_2), 3, 4),                 96) < 1e-9
assert reldif(el(e(stat_2), 3, 5), 5.4750097546564111e-07) < 1e-9
assert reldif(el(e(stat_2), 4, 1), 0.35036233112656795) < 1e-9
assert reldif(el(e(stat_2), 4, 2), 16.817391894075261) < 1e-9
assert el(e(stat_2), 4, 3) ==                  2
assert reldif(el(e(stat_2), 4, 4),                 96) < 1e-9
assert reldif(el(e(stat_2), 4, 5), 5.4750097546564111e-07) < 1e-9
assert e(df_2) == 1
