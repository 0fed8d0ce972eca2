* Conditions and expressions give the same results whether they run over
* blocks of observations (split between threads when the data are large) or
* one observation at a time. A term ("a" == "a") holds everywhere and makes
* an expression run one observation at a time; cond(("a" == "a"), e, 0) is
* e, run the same way. The data span several segments of the store (the
* wide string) and many blocks, and hold ".", extended missing codes and
* values that float, int and byte storage round or cannot hold.
clear
set obs 300000
set seed 4711
generate long id = _n
generate double x = runiform()
replace x = . if mod(_n, 97) == 0
replace x = .a if mod(_n, 101) == 0
replace x = .z if mod(_n, 103) == 0
generate float f = runiform() * 10
replace f = .b if mod(_n, 89) == 0
generate int g = floor(runiform() * 50)
replace g = .c if mod(_n, 83) == 0
generate byte b = floor(runiform() * 100) - 50
generate str244 pad = "p"
replace pad = "" if mod(_n, 7) == 0
local one ("a" == "a")

* count: missing values compare above every number; extended codes in order;
* a condition holds where its value is not zero (missing values hold, -0 does
* not).
foreach c in "x" "-0 * x" "f * 0 - b" "x > .5" "x >= ." "x == .a" "x > .a & x < .z" "f < 5 & g != 7" "g == 7" "b <= -20 | x < .1" "!(f > 2)" "x/f > .1" "sqrt(x) + ln(f) < 1" "cond(g > 10, x, f) > .8" {
    quietly count if `c'
    local n1 = r(N)
    quietly count if (`c') & `one'
    assert r(N) == `n1'
    quietly count if `c' in 1234/287654
    local n1 = r(N)
    quietly count if (`c') & `one' in 1234/287654
    assert r(N) == `n1'
}
quietly count if x > .5
assert r(N) > 150000 & r(N) < 155000

* generate into each storage type: rounding, truncation and values the type
* cannot hold (missing), with if and in.
foreach t in double float long int byte {
    generate `t' y1 = x * 300 - 100 if f > 3
    generate `t' y2 = cond(`one', x * 300 - 100, 0) if f > 3
    assert y1 == y2
    drop y1 y2
    generate `t' y1 = g * 1000 + b / 3 in 5000/290000
    generate `t' y2 = cond(`one', g * 1000 + b / 3, 0) in 5000/290000
    assert y1 == y2
    drop y1 y2
}
generate double y1 = x
generate double y2 = cond(`one', x, 0)
assert y1 == y2
count if y1 == .a
assert r(N) > 0

* _n, _N and subscripts, under by and without.
sort g id
by g: generate double n1 = _n * 1000 + _N + x[_n - 1] if b > 0
by g: generate double n2 = cond(`one', _n * 1000 + _N + x[_n - 1], 0) if b > 0
assert n1 == n2
generate double s1 = x[_n + 1] - f[_N - _n + 1]
generate double s2 = cond(`one', x[_n + 1] - f[_N - _n + 1], 0)
assert s1 == s2
by g: generate double m1 = x * 2 if f > 1
by g: generate double m2 = cond(`one', x * 2, 0) if f > 1
assert m1 == m2
sort id

* replace of double, float and integer variables.
foreach t in double float int {
    generate `t' r1 = f
    generate `t' r2 = f
    replace r1 = r1 * 3 - x if g < 20
    replace r2 = cond(`one', r2 * 3 - x, 0) if g < 20
    assert r1 == r2
    replace r1 = x in 100/200000
    replace r2 = cond(`one', x, 0) in 100/200000
    assert r1 == r2
    drop r1 r2
}

* summarize with if, in and weights.
summarize x if g < 25 & f > 1 [aw=f]
local mean = r(mean)
local var = r(Var)
local n = r(N)
summarize x if g < 25 & f > 1 & `one' [aw=f]
assert r(mean) == `mean' & r(Var) == `var' & r(N) == `n'
summarize x if b > 10 in 777/299999, detail
local p50 = r(p50)
local sum = r(sum)
summarize x if b > 10 & `one' in 777/299999, detail
assert r(p50) == `p50' & r(sum) == `sum'

* keep and drop.
preserve
drop if x > .7 | g == 3
local n = _N
quietly summarize id
local s = r(sum)
restore
preserve
drop if (x > .7 | g == 3) & `one'
assert _N == `n'
quietly summarize id
assert r(sum) == `s'
restore
preserve
keep if f < 4 in 1000/250000
local n = _N
quietly summarize id
local s = r(sum)
restore
preserve
keep if f < 4 & `one' in 1000/250000
assert _N == `n'
quietly summarize id
assert r(sum) == `s'
restore

* marksample, mark, markout and markin.
program define blkcount
    syntax [varlist(default=none)] [if] [in] [fweight aweight] [, STRok]
    marksample touse, `strok'
    quietly count if `touse'
    global blk_n = r(N)
end
blkcount x f g if b > 0
local n = $blk_n
blkcount x f g if b > 0 & `one'
assert $blk_n == `n'
blkcount x pad if g > 10 in 500/250000 [fw=g], strok
local n = $blk_n
blkcount x pad if g > 10 & `one' in 500/250000 [fw=g], strok
assert $blk_n == `n'
blkcount x f [aw=f] if b < 20
local n = $blk_n
blkcount x f [aw=f] if b < 20 & `one'
assert $blk_n == `n'
mark k1 [fw=g] if x < .9
mark k2 [fw=g] if x < .9 & `one'
assert k1 == k2
markout k1 f pad, strok
markout k2 f pad, strok
assert k1 == k2
markout k1 x, sysmissok
quietly count if k1
local n = r(N)
quietly count if k2 & !(x > .)
assert r(N) == `n'
markin if f > 9.9 in 20/290000
local r1 `in'
markin if f > 9.9 & `one' in 20/290000
assert "`r1'" == "`in'"
