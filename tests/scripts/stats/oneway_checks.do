* oneway against R's anova(lm()), oneway.test and bartlett.test
* (written by oneway_table.R), to 1e-12 relative

clear
set obs 15
generate double y = .
generate g = .
generate w = .
replace y = 4.2000000000000002 in 1
replace g = 1 in 1
replace w = 1 in 1
replace y = 5.0999999999999996 in 2
replace g = 1 in 2
replace w = 1 in 2
replace y = 3.8999999999999999 in 3
replace g = 1 in 3
replace w = 1 in 3
replace y = 4.7999999999999998 in 4
replace g = 1 in 4
replace w = 1 in 4
replace y =                5.5 in 5
replace g = 1 in 5
replace w = 1 in 5
replace y = 6.0999999999999996 in 6
replace g = 2 in 6
replace w = 1 in 6
replace y = 5.9000000000000004 in 7
replace g = 2 in 7
replace w = 1 in 7
replace y = 7.2000000000000002 in 8
replace g = 2 in 8
replace w = 1 in 8
replace y = 6.5999999999999996 in 9
replace g = 2 in 9
replace w = 1 in 9
replace y =                  6 in 10
replace g = 2 in 10
replace w = 1 in 10
replace y =                  5 in 11
replace g = 3 in 11
replace w = 1 in 11
replace y = 4.4000000000000004 in 12
replace g = 3 in 12
replace w = 1 in 12
replace y = 5.7999999999999998 in 13
replace g = 3 in 13
replace w = 1 in 13
replace y = 4.9000000000000004 in 14
replace g = 3 in 14
replace w = 1 in 14
replace y = 6.2999999999999998 in 15
replace g = 3 in 15
replace w = 1 in 15
oneway y g
assert r(N) == 15 & r(df_m) == 2 & r(df_r) == 12
assert reldif(r(mss), 7.0973333333333395) < 1e-12
assert reldif(r(rss), 5.1800000000000006) < 1e-12
assert reldif(r(F), 8.2208494208494258) < 1e-12
assert reldif(r(chi2bart), 0.4062852430092041) < 1e-12
assert r(df_bart) == 2

clear
set obs 11
generate double y = .
generate g = .
generate w = .
replace y =                2.5 in 1
replace g = 1 in 1
replace w = 1 in 1
replace y = 3.1000000000000001 in 2
replace g = 1 in 2
replace w = 2 in 2
replace y = 2.2000000000000002 in 3
replace g = 1 in 3
replace w = 1 in 3
replace y =                  4 in 4
replace g = 2 in 4
replace w = 3 in 4
replace y = 3.7000000000000002 in 5
replace g = 2 in 5
replace w = 1 in 5
replace y = 5.0999999999999996 in 6
replace g = 2 in 6
replace w = 1 in 6
replace y = 4.4000000000000004 in 7
replace g = 2 in 7
replace w = 2 in 7
replace y =                  6 in 8
replace g = 3 in 8
replace w = 1 in 8
replace y = 1.8999999999999999 in 9
replace g = 4 in 9
replace w = 2 in 9
replace y = 2.7999999999999998 in 10
replace g = 4 in 10
replace w = 1 in 10
replace y = 3.2999999999999998 in 11
replace g = 4 in 11
replace w = 1 in 11
oneway y g [fweight=w]
assert r(N) == 16 & r(df_m) == 3 & r(df_r) == 12
assert reldif(r(mss), 16.560714285714283) < 1e-12
assert reldif(r(rss), 3.3092857142857155) < 1e-12
assert reldif(r(F), 20.017267429311449) < 1e-12
assert reldif(r(chi2bart), 0.80927747203338163) < 1e-12
assert r(df_bart) == 2
* The groups' codes do not matter, only their order: codes outside the small
* integers, negative, fractional and text give the same figures as 1..6, and
* unit frequency weights the same as none, exactly
clear
set obs 3000
generate double y = mod(_n * 7919, 997) / 7 + (mod(_n, 6) + 1) * 0.25
generate k = mod(_n * 13, 6) + 1
replace y = . in 5/9
replace k = . in 20/25
generate double g = -40000.5 if k == 1
replace g = -3 if k == 2
replace g = 2.5 if k == 3
replace g = 7 if k == 4
replace g = 40000 if k == 5
replace g = 1e10 if k == 6
generate str2 s = char(96 + k) if k < .
generate one = 1
local figs N mss rss F chi2bart df_m df_r
quietly oneway y k
foreach f of local figs {
    scalar k_`f' = r(`f')
}
foreach c in "oneway y g" "oneway y s" "oneway y k [fweight=one]" "tabulate g, summarize(y) anova" {
    quietly `c'
    foreach f of local figs {
        assert r(`f') == k_`f'
    }
}
* missing groups kept: "." is one more group after the numbers
quietly oneway y g, missing
assert r(df_m) == 6 & r(N) == 2995
