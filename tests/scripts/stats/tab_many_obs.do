* tabulate over enough observations to be counted in several parts: each
* value's frequency, values first met late, values that stop the count by
* value (non-integers, large integers, kept missing values) and indicators
clear
set obs 600000
generate int x = mod(_n * 7, 5) - 2
replace x = 32740 in 600000
replace x = -32767 in 300001
replace x = . in 5
replace x = .b in 450000
program check_counts
    args v opts
    tabulate `v', matcell(F) matrow(V) `opts' nofreq
    local r = r(r)
    local total = r(N)
    local n = 0
    forvalues i = 1/`r' {
        quietly count if `v' == V[`i', 1]
        assert r(N) == F[`i', 1]
        local n = `n' + r(N)
    }
    assert `n' == `total'
    tabulate `v', `opts' nofreq
end
check_counts x
assert r(r) == 7 & r(N) == 599998
assert V[7, 1] == 32740 & F[7, 1] == 1 & V[1, 1] == -32767
check_counts x missing
assert r(r) == 9 & r(N) == 600000
* in and if ranges
tabulate x in 300001/600000, matcell(F) matrow(V) nofreq
assert r(N) == 299999 & V[1, 1] == -32767 & F[1, 1] == 1
tabulate x in 2/4, matcell(F) nofreq
assert r(r) == 3 & r(N) == 3
* a non-integer and a large integer met last
generate double y = x
replace y = 0.5 in 599999
check_counts y
assert r(r) == 8
generate long z = x
replace z = 100000 in 599999
check_counts z
assert r(r) == 8 & V[8, 1] == 100000
* indicators from the counted table
tabulate x, generate(d) nofreq
quietly summarize d1
assert r(sum) == 1 & r(N) == 599998
quietly count if d4 == 1
assert r(N) == 120000 - 1
* too many values
generate long u = _n
capture tabulate u
assert _rc == 134
* string values counted in several parts: the table of the pass in order
* (forced by an if condition that keeps every observation), empty strings
* passed over unless missing is set, values first met late
generate str6 s = "v" + string(mod(_n * 7, 5))
replace s = "" in 10/20
replace s = "a" in 600000
replace s = "zz" in 300001
foreach opts in "" "missing" "sort" {
    tabulate s, matcell(F) `opts' nofreq
    local r = r(r)
    local n = r(N)
    tabulate s if 1, matcell(G) `opts' nofreq
    assert r(r) == `r' & r(N) == `n' & mreldif(F, G) == 0
}
tabulate s, matcell(F)
assert r(r) == 7 & r(N) == 600000 - 11 & F[1, 1] == 1 & F[7, 1] == 1
quietly count if s == "v3"
assert F[5, 1] == r(N)
tabulate s, missing nofreq
assert r(r) == 8 & r(N) == 600000
* as many values as a table takes, and one more
generate str8 t = string(mod(_n, 12000))
tabulate t, nofreq
assert r(r) == 12000
replace t = "x" in 599000
capture tabulate t
assert _rc == 134
