* _cluster computemeasures: each measure against one comparison observation,
* the observations left out, and the refusals that must leave no variable.
clear
input a b c
1 5 -2
2 1 0
1 5 -2
end
local cases L1:7 L2:sqrt(21) L2squared:21 Linfinity:4 L(3):73^(1/3)
local cases `cases' Lpower(3):73 Canberra:2 angle:7/sqrt(150) angular:7/sqrt(150)
local cases `cases' correlation:9/sqrt(444) Euclidean:sqrt(21) Manhattan:7 L(1):7 Lpower(2):21
foreach case of local cases {
    local m = substr("`case'", 1, strpos("`case'", ":") - 1)
    local want = substr("`case'", strpos("`case'", ":") + 1, .)
    capture drop d
    _cluster a b c, `m' computemeasures compare(1) generate(d)
    assert reldif(d[2], `want') < 1e-14
    * the comparison observation against itself and an identical row
    assert d[1] == d[3]
    assert d[1] == cond(inlist("`m'", "angle", "angular", "correlation"), 1, 0)
}
local t : type d
assert "`t'" == "double"

* Gower over two binary, one continuous (range 4) and one constant variable.
clear
input w x y z
1 0 5 2
1 1 3 2
0 0 7 2
1 1 5 2
end
_cluster w x y z in 2/4, Gower computemeasures compare(1) generate(g)
assert g[1] == . & g[2] == 0.375 & g[3] == 0.375 & g[4] == 0.25

* Binary coefficients with a = b = c = d = 1 (comparison 1 1 0 0, observation 1 0 1 0).
clear
input p1 p2 p3 p4
1 1 0 0
1 0 1 0
end
local cases Kulczynski:0.5 Anderberg:0.5 Hamann:0 Hamman:0 matching:0.5 Jaccard:1/3
local cases `cases' Russell:0.25 Dice:0.5 antiDice:0.2 Rogers:1/3 Sneath:2/3
local cases `cases' Ochiai:0.5 Yule:0 Gower2:0.25 Pearson:0
foreach case of local cases {
    local m = substr("`case'", 1, strpos("`case'", ":") - 1)
    local want = substr("`case'", strpos("`case'", ":") + 1, .)
    capture drop s
    _cluster p1-p4, `m' computemeasures compare(1) generate(s)
    assert abs(s[2] - (`want')) < 1e-15
}
* Option words are matched case-insensitively; noL2 counts as absent.
capture drop s
_cluster p1-p4, jaccard noL2 computemeasures compare(1) generate(s)
assert abs(s[2] - 1/3) < 1e-15

* Proportions on both sides: comparison (0.5, 1), observation (0.5, 0).
clear
input u v
0.5 1
0.5 0
end
_cluster u v, matching propvars propcompares computemeasures compare(1) generate(m)
assert m[2] == 0.25
_cluster u v, Jaccard propv propc computemeasures compare(1) generate(j)
assert reldif(j[2], 1/7) < 1e-15

* if and in: observations outside stay missing; a missing condition selects.
clear
set obs 5
gen x = _n
gen y = _n * 2
gen sel = cond(_n == 3, ., _n != 2)
_cluster x y if sel, L1 computemeasures compare(1) generate(d)
assert d[2] == . & d[1] == 0 & d[3] == 6 & d[5] == 12

* Refusals: the return code, and no variable left behind.
capture _cluster x y, L(0) computemeasures compare(1) generate(new)
assert _rc == 198
capture _cluster x y, L(-2) computemeasures compare(1) generate(new)
assert _rc == 198
capture _cluster x y, L1 L2 computemeasures compare(1) generate(new)
assert _rc == 198
* L(0.5) passes the option reader and fails in the measure after the variable exists.
capture _cluster x y, L(0.5) computemeasures compare(1) generate(new)
assert _rc == 198
capture _cluster x y, L2 computemeasures compare(9) generate(new)
assert _rc == 198
capture _cluster x y, L2 computemeasures compare(0) generate(new)
assert _rc == 198
capture _cluster x y, L2 foo computemeasures compare(1) generate(new)
assert _rc == 198
confirm new variable new
capture _cluster x y, L2 computemeasures generate(new)
assert _rc == 198
capture _cluster x y, L2 computemeasures compare(1)
assert _rc == 198
capture _cluster x y, L2 computemeasures compare(1) generate(x)
assert _rc == 110
capture _cluster x, Jaccard computemeasures compare(1) generate(new)
assert _rc == 198
capture _cluster x y, computemeasures compare(1) generate(new)
assert _rc == 198
capture _cluster x y, L2
assert _rc == 198
replace y = 1.5 in 1
capture _cluster x y, L2 propcompares computemeasures compare(1) generate(new)
assert _rc == 198
capture _cluster x y, L2 propvars computemeasures compare(1) generate(new)
assert _rc == 198
confirm new variable new
