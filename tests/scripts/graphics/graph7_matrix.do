* graph7, matrix: the option checks and their codes, the no-data case, and
* the results the scatter-plot matrix leaves
clear
set obs 12
gen a = _n
gen b = sqrt(_n)
gen c = mod(_n, 5)
gen d = -_n
gen e = .
label var c "a label long enough to be split in its cell"

* variable counts: 1 is too few, 30 are drawn, 31 too many
cap noi graph7 a, matrix
assert _rc == 102
forvalues k = 1/29 {
    gen v`k' = _n * `k'
}
graph7 a v1-v29, matrix
cap noi graph7 a b v1-v29, matrix
assert _rc == 103
drop v*

* the options, each with its range
local bad `" "connect(J)" "connect(||)" "connect(II)" "connect(ll)" "connect(x)" "jitter(31)" "jitter(-1)" "bands(2)" "bands(201)" "density(0)" "density(301)" "trim(0)" "trim(33)" "psize(4)" "psize(801)" "symbol(OS)" "symbol(q)" "rescale" "bbox(1,2,3)" "'
foreach o of local bad {
    cap graph7 a b c, matrix `o'
    if _rc != 198 {
        di as err "`o' gave `=_rc'"
        exit 9
    }
}
local good `" "connect(l)" "connect(L)" "connect(m)" "connect(s)" "connect(.)" "j(30)" "ba(3) c(m)" "de(300) c(s)" "trim(32) s([c])" "ps(5)" "ps(800)" "s(T)" "l" "label" "nolabel" "h" "half" "half noborder" "bo" "border" "t1(Top) b2(Bottom) l1(Left) r2(Right) title(T)" "'
foreach o of local good {
    cap graph7 a b c d e, matrix `o'
    if _rc {
        di as err "`o' gave `=_rc'"
        exit 9
    }
}

* no data: the no-observations message, then 0
cap noi graph7 a b if a > 100, matrix
assert _rc == 0
cap noi graph7 a b in 1/1 if a > 1, matrix
assert _rc == 0
* a variable with no value plots beside the others
graph7 a e, matrix label

* results: r() cleared, the legacy slots missing, gbox for the whole region
summarize a
assert r(N) == 12
graph7 a b c, matrix
assert r(N) == .
assert "`r(gbox)'" == "0,0,22376,32000,923,444,0"
assert "$S_G1" == "0,0,22376,32000,923,444,0"
assert "`r(dbox)'" == ""
graph7 a b c, matrix bbox(1000,2000,21000,30000,570,290,0)
assert "`r(gbox)'" == "1000,2000,20404,30000,570,290,0"

* weights size the markers; none usable draws nothing and succeeds
graph7 a b [aw=c], matrix
graph7 a b [aw=e], matrix
