* oneway over enough observations to be summed by group on several threads
* gives exactly the results of the pass in order (forced here by an if
* condition that keeps every observation)
clear
set obs 600000
generate int g = mod(_n * 7, 5) - 2
replace g = 30000 in 600000
replace g = -32767 in 300001/300003
replace g = . in 5/9
generate double y = 100 * sin(_n) + g / 1000 + 1e6
replace y = . in 400000/400010
program same_results
    args opts
    oneway y g, `opts'
    local names N mss df_m rss df_r F chi2bart df_bart
    foreach s of local names {
        scalar a_`s' = r(`s')
    }
    oneway y g if 1, `opts'
    foreach s of local names {
        assert r(`s') == a_`s'
    }
end
same_results
assert r(N) == 600000 - 5 - 11 & r(df_m) == 6
same_results missing
same_results tabulate bonferroni
* the group met last alone has no variance: Bartlett's test leaves it out
assert r(df_bart) == 5
* no kept observation
oneway y g in 400000/400010
assert r(N) == .
