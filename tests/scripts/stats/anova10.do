* Version-10 anova: sums of squares against R (anova10.R wrote oracle.do),
* the weights, the term syntax and its refusals, and replay.
run oracle.do
program define close
    args a b
    assert reldif(`a', `b') < 1e-9
end
set obs 48
generate a = mod(_n, 3)
generate b = mod(floor(_n/3), 4) + 1
generate double x = _n/10
generate double y = a*2 + b + mod(_n*7, 11)/3 + sin(_n)
generate w = 1 + mod(_n, 3)
drop if mod(_n, 7) == 0

_anova10 y a b a*b
close e(ss_1) ab_ss_a
close e(ss_2) ab_ss_b
close e(ss_3) ab_ss_ab
close e(rss) ab_rss
close e(F_3) ab_F_ab
assert e(N) == 42 & e(df_r) == 30 & "`e(cmd)'" == "anova" & "`e(cmdline)'" == "anova y a b a*b"
assert colsof(e(b)) == 20
local names : colnames e(b)
assert word("`names'", 1) == "c1" & word("`names'", 20) == "c20"

* Tests of terms after the fit: the same sums of squares, against the
* residual or an error term; names are those of the fit.
_anovatest a*b
close r(ss) ab_ss_ab
close r(F) ab_F_ab
assert r(df) == 6 & r(df_r) == 30
_test b
close r(ss) ab_ss_b
_anovatest a / a*b
close r(F) (ab_ss_a/2)/(ab_ss_ab/6)
capture _anovatest q
assert _rc == 111
capture _anovatest a#b
assert _rc == 111

* Sequential sums of squares follow the terms in order.
_anova10 y a b x a*b, continuous(x) sequential
close e(ss_1) sq_ss_a
close e(ss_2) sq_ss_b
close e(ss_3) sq_ss_x
close e(ss_4) sq_ss_ab

* Analytic weights are rescaled to mean 1.
_anova10 y a b [aweight=w]
close e(ss_1) w_ss_a
close e(rss) w_rss
assert e(N) == 42

* Replay with the other type of sums of squares.
_anova10 y a b a*b
_anova10, sequential
close e(ss_1) ab_ss_a

* An error term: a against b|a, b|a against the residual.
_anova10 y a / b|a /
assert "`e(errorterm_1)'" == "b|a" & e(dfdenom_1) == 9
close e(F_1) (e(ss_1)/e(df_1))/(e(ssdenom_1)/e(dfdenom_1))

* Refusals of the term syntax and the classification; they come before any
* fit, so the earlier results stay.
program define refused
    gettoken want 0 : 0
    capture _anova10 `0'
    assert _rc == `want'
    assert "`e(cmdline)'" == "$kept"
end
global kept "anova y a / b|a /"
refused 141 y a*b b*a
refused 140 y a*a
refused 145 y a*b*x*a*b*x*a*b*x
refused 198 y / a
refused 143 y a b x, category(a) continuous(x)
refused 142 y a b, category(x)
refused 144 y a b, category(a) continuous(a)
refused 198 y a, nosuch
* A continuous variable may repeat in a term.
_anova10 y x*x, continuous(x)
assert e(df_1) == 1
global kept "anova y x*x, continuous(x)"

* Categorical values beyond single precision are refused in the pass over
* the data, a failed fit that leaves no results.
generate long big = 16777216 + mod(_n, 2)
capture _anova10 y big
assert _rc == 459 & "`e(cmdline)'" == ""

* Coefficients: the last level of each factor is dropped.
preserve
clear
set obs 12
generate drug = mod(_n, 3) + 1
generate long dose = mod(_n, 4) * 100
generate double y = drug + dose/100 + mod(_n*5, 7)/4 + sin(_n)
_anova10 y drug dose, regress
matrix b = e(b)
matrix V = e(V)
close b[1,1] c_cons
close b[1,2] c_drug1
close sqrt(V[2,2]) se_drug1
close b[1,7] c_dose3
assert b[1,4] == 0 & V[4,4] == 0
* Coefficients by their levels, as the old references name them.
assert _b[drug[1]] == b[1,2] & _b[dose[3]] == b[1,7] & _b[_cons] == b[1,1]
close _se[drug[1]] se_drug1
quietly _anova10 y drug dose drug*dose
matrix b = e(b)
assert _b[drug[2]*dose[1]] == b[1,13] & _b[dose[1]*drug[2]] == b[1,13]
capture display _b[drug[7]]
assert _rc == 111
restore

* Replay after current anova results.
quietly _regress y i.a##i.b
quietly _reg_to_anova, buildit
capture _anova10
assert _rc == 301
* The refused replay leaves the current anova results as they were.
assert "`e(cmd)'" == "anova" & e(df_3) == 6
quietly _reg_to_anova, sequential
assert "`e(sstype)'" == "partial"
* An empty sample fails with 2000 and posts nothing.
ereturn clear
capture noisily _anova10 y a b if 0
assert _rc == 2000
assert "`e(cmd)'" == ""
