* _manova10 and _manovatest10 against R's summary.manova on the same
* unbalanced data, written by manova10_stats_table.R, agreeing to 1e-9 relative
set obs 84
generate a = mod(_n, 3)
generate b = mod(floor(_n/3), 2) + 1
generate double x = mod(_n*5, 9)/2
generate double y1 = a*2 + b + x + mod(_n*7, 11)/3
generate double y2 = a - b*0.5 + mod(_n*5, 13)/4
generate double y3 = cos(_n) + b*a/4 - x/3 + mod(_n*3, 7)/5
drop if mod(_n, 5) == 0 | mod(_n, 13) == 0
quietly _manova10 y1 y2 y3 = a b a*b
assert e(N) == 63
assert e(df_r) == 57
assert e(df_3) == 2
assert reldif(el(e(stat_3), 1, 1), 0.92947436974691189) < 1e-9
assert reldif(el(e(stat_3), 1, 2), 0.68282240312004838) < 1e-9
assert el(e(stat_3), 1, 3) ==                  6
assert reldif(el(e(stat_3), 1, 4),                110) < 1e-9
assert reldif(el(e(stat_3), 1, 5), 0.66382731459979838) < 1e-9
assert reldif(el(e(stat_3), 2, 1), 0.070778366969577275) < 1e-9
assert reldif(el(e(stat_3), 2, 2), 0.6848338007472855) < 1e-9
assert el(e(stat_3), 2, 3) ==                  6
assert reldif(el(e(stat_3), 2, 4),                112) < 1e-9
assert reldif(el(e(stat_3), 2, 5), 0.6622198035469673) < 1e-9
assert reldif(el(e(stat_3), 3, 1), 0.07560498258357945) < 1e-9
assert reldif(el(e(stat_3), 3, 2), 0.6804448432522151) < 1e-9
assert el(e(stat_3), 3, 3) ==                  6
assert reldif(el(e(stat_3), 3, 4),                108) < 1e-9
assert reldif(el(e(stat_3), 3, 5), 0.6657259601893547) < 1e-9
assert reldif(el(e(stat_3), 4, 1), 0.071818880779494554) < 1e-9
assert reldif(el(e(stat_3), 4, 2), 1.3406191078838983) < 1e-9
assert el(e(stat_3), 4, 3) ==                  3
assert reldif(el(e(stat_3), 4, 4),                 56) < 1e-9
assert reldif(el(e(stat_3), 4, 5), 0.2704314128608109) < 1e-9
assert reldif(el(e(E), 1, 1), 152.54393939393947) < 1e-9
assert reldif(el(e(E), 3, 2), 12.502235057303849) < 1e-9
assert reldif(el(e(E), 3, 3), 52.370758933275404) < 1e-9
* the term test after the fit repeats the fit's own test
quietly _manovatest10 b*a
assert reldif(el(r(stat), 1, 1), 0.92947436974691189) < 1e-9
assert reldif(el(r(stat), 1, 2), 0.68282240312004838) < 1e-9
assert el(r(stat), 1, 3) ==                  6
assert reldif(el(r(stat), 1, 4),                110) < 1e-9
assert reldif(el(r(stat), 1, 5), 0.66382731459979838) < 1e-9
assert reldif(el(r(stat), 2, 1), 0.070778366969577275) < 1e-9
assert reldif(el(r(stat), 2, 2), 0.6848338007472855) < 1e-9
assert el(r(stat), 2, 3) ==                  6
assert reldif(el(r(stat), 2, 4),                112) < 1e-9
assert reldif(el(r(stat), 2, 5), 0.6622198035469673) < 1e-9
assert reldif(el(r(stat), 3, 1), 0.07560498258357945) < 1e-9
assert reldif(el(r(stat), 3, 2), 0.6804448432522151) < 1e-9
assert el(r(stat), 3, 3) ==                  6
assert reldif(el(r(stat), 3, 4),                108) < 1e-9
assert reldif(el(r(stat), 3, 5), 0.6657259601893547) < 1e-9
assert reldif(el(r(stat), 4, 1), 0.071818880779494554) < 1e-9
assert reldif(el(r(stat), 4, 2), 1.3406191078838983) < 1e-9
assert el(r(stat), 4, 3) ==                  3
assert reldif(el(r(stat), 4, 4),                 56) < 1e-9
assert reldif(el(r(stat), 4, 5), 0.2704314128608109) < 1e-9
assert r(df) == 2
quietly _manova10 y1 y2 y3 = a
assert reldif(el(e(stat_1), 1, 1), 0.24659028414060064) < 1e-9
assert reldif(el(e(stat_1), 1, 2), 19.599746322912033) < 1e-9
assert el(e(stat_1), 1, 3) ==                  6
assert reldif(el(e(stat_1), 1, 4),                116) < 1e-9
assert reldif(el(e(stat_1), 1, 5), 1.0805744776713123e-15) < 1e-9
assert reldif(el(e(stat_1), 2, 1), 0.77414508362809809) < 1e-9
assert reldif(el(e(stat_1), 2, 2), 12.419784028286799) < 1e-9
assert el(e(stat_1), 2, 3) ==                  6
assert reldif(el(e(stat_1), 2, 4),                118) < 1e-9
assert reldif(el(e(stat_1), 2, 5), 8.2808551831288088e-11) < 1e-9
assert reldif(el(e(stat_1), 3, 1), 2.9712214763212046) < 1e-9
assert reldif(el(e(stat_1), 3, 2), 28.226604025051444) < 1e-9
assert el(e(stat_1), 3, 3) ==                  6
assert reldif(el(e(stat_1), 3, 4),                114) < 1e-9
assert reldif(el(e(stat_1), 3, 5), 1.8054432956246535e-20) < 1e-9
assert reldif(el(e(stat_1), 4, 1), 2.9426457153903769) < 1e-9
assert reldif(el(e(stat_1), 4, 2), 57.872032402677412) < 1e-9
assert el(e(stat_1), 4, 3) ==                  3
assert reldif(el(e(stat_1), 4, 4),                 59) < 1e-9
assert reldif(el(e(stat_1), 4, 5), 1.43206096807376e-17) < 1e-9
assert reldif(el(e(stat_m), 1, 1), 0.24659028414060064) < 1e-9
assert reldif(el(e(stat_m), 1, 2), 19.599746322912033) < 1e-9
assert el(e(stat_m), 1, 3) ==                  6
assert reldif(el(e(stat_m), 1, 4),                116) < 1e-9
assert reldif(el(e(stat_m), 1, 5), 1.0805744776713123e-15) < 1e-9
assert reldif(el(e(stat_m), 2, 1), 0.77414508362809809) < 1e-9
assert reldif(el(e(stat_m), 2, 2), 12.419784028286799) < 1e-9
assert el(e(stat_m), 2, 3) ==                  6
assert reldif(el(e(stat_m), 2, 4),                118) < 1e-9
assert reldif(el(e(stat_m), 2, 5), 8.2808551831288088e-11) < 1e-9
assert reldif(el(e(stat_m), 3, 1), 2.9712214763212046) < 1e-9
assert reldif(el(e(stat_m), 3, 2), 28.226604025051444) < 1e-9
assert el(e(stat_m), 3, 3) ==                  6
assert reldif(el(e(stat_m), 3, 4),                114) < 1e-9
assert reldif(el(e(stat_m), 3, 5), 1.8054432956246535e-20) < 1e-9
assert reldif(el(e(stat_m), 4, 1), 2.9426457153903769) < 1e-9
assert reldif(el(e(stat_m), 4, 2), 57.872032402677412) < 1e-9
assert el(e(stat_m), 4, 3) ==                  3
assert reldif(el(e(stat_m), 4, 4),                 59) < 1e-9
assert reldif(el(e(stat_m), 4, 5), 1.43206096807376e-17) < 1e-9
quietly _manova10 y1 y2 = a x, continuous(x)
assert reldif(el(e(stat_2), 1, 1), 0.50377291999368945) < 1e-9
assert reldif(el(e(stat_2), 1, 2), 28.565619049875231) < 1e-9
assert el(e(stat_2), 1, 3) ==                  2
assert reldif(el(e(stat_2), 1, 4),                 58) < 1e-9
assert reldif(el(e(stat_2), 1, 5), 2.3163796349987257e-09) < 1e-9
assert reldif(el(e(stat_2), 2, 1), 0.49622708000631044) < 1e-9
assert reldif(el(e(stat_2), 2, 2),  28.56561904987522) < 1e-9
assert el(e(stat_2), 2, 3) ==                  2
assert reldif(el(e(stat_2), 2, 4),                 58) < 1e-9
assert reldif(el(e(stat_2), 2, 5), 2.3163796349987418e-09) < 1e-9
assert reldif(el(e(stat_2), 3, 1), 0.98502134654742146) < 1e-9
assert reldif(el(e(stat_2), 3, 2), 28.565619049875224) < 1e-9
assert el(e(stat_2), 3, 3) ==                  2
assert reldif(el(e(stat_2), 3, 4),                 58) < 1e-9
assert reldif(el(e(stat_2), 3, 5), 2.3163796349987418e-09) < 1e-9
assert reldif(el(e(stat_2), 4, 1), 0.98502134654742146) < 1e-9
assert reldif(el(e(stat_2), 4, 2), 28.565619049875224) < 1e-9
assert el(e(stat_2), 4, 3) ==                  2
assert reldif(el(e(stat_2), 4, 4),                 58) < 1e-9
assert reldif(el(e(stat_2), 4, 5), 2.3163796349987418e-09) < 1e-9
assert e(df_2) == 1
matrix C = (0, 1, -1, 0, 0)
quietly _manovatest10, test(C)
assert reldif(el(r(stat), 1, 1), 0.57130494107029428) < 1e-9
assert reldif(el(r(stat), 1, 2), 21.760982297248844) < 1e-9
assert reldif(el(r(H), 1, 1), 36.147107630899662) < 1e-9
assert reldif(el(r(H), 2, 1), 20.235227986837874) < 1e-9
