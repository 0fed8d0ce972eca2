* tabulate: argument errors, weights, limits, created variables and matrices
clear
set obs 10
generate x = cond(_n<=3,1,cond(_n<=7,2,3))
generate y = mod(_n, 2)
generate z = _n
capture tabulate x y z
assert _rc == 103
capture oneway x
assert _rc == 102
* weights: 0 drops, negative and non-integer frequency weights fail
generate w = cond(_n==1, 0, 1)
tabulate x [fweight=w]
assert r(N) == 9 & r(r) == 3
replace w = -1 in 2
capture tabulate x [fweight=w]
assert _rc == 402
assert r(N) == .
replace w = 2.5 in 2
capture tabulate x [fweight=w]
assert _rc == 401
* aweights are scaled to the number of observations
generate double aw = cond(_n<=5, 2.5, 5)
tabulate x [aweight=aw]
assert r(N) == 10
tabulate x [aweight=aw], matcell(F)
assert reldif(F[1,1], 3 * 2.5 * 10 / 37.5) < 1e-14
capture tabulate x y [aweight=aw], chi2
assert _rc == 198
* by runs a table per group; generate() under by, bad names
sort y
by y: tabulate x, matcell(B)
assert r(N) == 5 & r(r) == 3 & B[1,1] == 2 & B[2,1] == 2 & B[3,1] == 1
by y: tabulate x y
assert r(N) == 5 & r(c) == 1
capture by y: tabulate x, generate(d)
assert _rc == 190
capture tabulate x, generate(a`b)
assert _rc == 198
capture tabulate x, matcell(1m)
assert _rc == 198
* indicators, row numbers and matrices
tabulate x if z != 10, generate(d) cgen(row) matcell(f) matrow(v) nofreq
assert r(N) == 9 & r(r) == 3
confirm byte variable d1 d2 d3
confirm int variable row
assert d1 == (x == 1) & d3 == (x == 3) if z != 10
assert d1 == . & d2 == . & row == . if z == 10
assert row == x if z != 10
local lab : variable label d1
assert "`lab'" == "x==     1.0000"
* indicator labels follow the label option
label define xl 1 "one"
label values x xl
tabulate x, generate(l) nofreq
tabulate x, generate(n) nofreq nolabel
local lab : variable label l1
assert "`lab'" == "x==one"
local lab : variable label n1
assert "`lab'" == "x==     1.0000"
label values x
drop l1-l3 n1-n3
assert rowsof(f) == 3 & colsof(f) == 1 & f[2,1] == 4 & f[3,1] == 2
assert v[1,1] == 1 & v[3,1] == 3
local names : rownames f
assert "`names'" == "r1 r2 r3"
local names : colnames f
assert "`names'" == "c1"
* sort: descending frequency, ties by value
tabulate x, sort matrow(s)
assert s[1,1] == 2 & s[2,1] == 1 & s[3,1] == 3
* subpop(): a value seen only outside the subpopulation keeps a row of 0;
* anything but one numeric variable is refused
generate str1 ss = "a"
foreach arg in ss "x y" nosuch {
    capture tabulate x, subpop(`arg')
    assert _rc == 198
    capture tabulate x y, subpop(`arg')
    assert _rc == 198
}
generate sp = x != 3
tabulate x, subpop(sp) matcell(g)
assert r(r) == 3 & g[3,1] == 0 & r(N) == 7
* missing values follow all numbers, "." first
replace x = .a in 1
replace x = . in 2
tabulate x, missing matrow(m)
assert r(r) == 5 & m[4,1] == . & m[5,1] == .a
* an empty sample
tabulate x if z > 100
assert r(N) == 0 & r(r) == 0
tabulate x y if z > 100
assert r(N) == 0 & r(r) == 0 & r(c) == 0
* two-way matrices
tabulate x y, matcell(c) matrow(r) matcol(k)
assert rowsof(c) == 3 & colsof(c) == 2 & r[1,1] == 1 & k[1,2] == 1
assert c[1,1] + c[1,2] == 2
* Cramer's V of a 2 x 2 table is signed by the value order
clear
input a b w
1 1 8
1 2 2
2 1 1
2 2 5
end
tabulate a b [fweight=w], V exact
assert reldif(r(CramersV), 38 / sqrt(3780)) < 1e-14
assert reldif(r(p_exact), 0.034965034965035) < 1e-12
assert reldif(r(p1_exact), 0.0244755244755245) < 1e-12
local v = r(CramersV)
generate nb = -b
tabulate a nb [fweight=w], V
assert reldif(r(CramersV), -`v') < 1e-14
capture tabulate a b [fweight=w], exact(1001)
assert _rc == 198
* subpop() leaving one row: the table and no statistic
generate sp = a == 1
tabulate a b [fweight=w], subpop(sp) chi2
assert r(r) == 2 & r(chi2) == .
* counts past 2^31 keep their statistics
replace w = w * 1e9
tabulate a b [fweight=w], chi2 gamma taub
assert reldif(r(N), 16e9) < 1e-15
assert reldif(r(gamma), (40 - 2) / (40 + 2)) < 1e-12
* limits: 12,000 values of a one-way table, 80 columns, 1,200 rows
clear
set obs 12001
generate i = _n
capture tabulate i
assert _rc == 134
quietly tabulate i in 1/12000
assert r(r) == 12000
keep in 1/200
generate c81 = mod(_n, 81)
capture tabulate i c81
assert _rc == 134
generate k = mod(_n, 2)
quietly tabulate i k
assert r(r) == 200 & r(c) == 2
* Fisher's exact test beyond 80 rows: the message, the table and the other
* statistics, then 149 without r(p_exact)
capture noisily tabulate i k, exact chi2
assert _rc == 149
assert r(N) == 200 & r(r) == 200 & r(c) == 2
assert r(chi2) < . & r(p_exact) == .
* summary tables: at most 375 groups
clear
set obs 376
generate g = _n
generate y = 1
capture tabulate g, summarize(y)
assert _rc == 134
quietly tabulate g in 1/375, summarize(y)
generate w = 2.5
capture oneway y g [fweight=w] in 1/10
assert _rc == 401
* frequencies of values inside and outside the small integers, negative,
* fractional and missing, each against a count; unit frequency weights give
* the same table
clear
set obs 2000
generate double g = mod(_n * 17, 9)
replace g = -40000 if g == 0
replace g = 32767 if g == 1
replace g = 32768 if g == 2
replace g = -2.5 if g == 3
replace g = 1e12 if g == 4
replace g = . in 1/30
replace g = .b in 31/33
generate one = 1
tabulate g, missing matcell(F) matrow(V)
assert r(N) == 2000 & r(r) == 11
forvalues i = 1/11 {
    quietly count if g == V[`i', 1]
    assert F[`i', 1] == r(N)
}
assert V[1, 1] == -40000 & V[2, 1] == -2.5 & V[9, 1] == 1e12 & V[10, 1] == . & V[11, 1] == .b
tabulate g [fweight=one], missing matcell(W)
assert mreldif(F, W) == 0
tabulate g, matcell(F)
assert r(N) == 1967 & r(r) == 9
