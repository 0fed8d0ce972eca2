* _rmcoll over factor-variable varlists: the omitted column is the later one
* in the sweep order, marked with "o" in r(varlist), expanded or not.
clear
set obs 12
generate x1 = mod(_n * 5, 7)
generate g = mod(_n, 3)
generate a = mod(_n, 2)
generate d1 = g == 1
generate s = g + x1
generate w = 1 + mod(_n, 3)

* an indicator that repeats a level of g
_rmcoll i.g d1, expand
if !("`r(varlist)'" == "0b.g 1.g 2.g o.d1" & r(k_omitted) == 1) error 9
* listed first, the indicator stays and the level goes
_rmcoll d1 i.g, expand
if !("`r(varlist)'" == "d1 0b.g 1o.g 2.g" & r(k_omitted) == 1) error 9
* without expand the factor term keeps its compact form, with the omitted level
_rmcoll d1 i.g
if !(r(k_omitted) == 1) error 9
if !(strpos("`r(varlist)'", "d1 ") == 1 & strpos("`r(varlist)'", "o1") > 0) error 9
* a continuous variable spanned by the levels and another variable
_rmcoll i.g x1 s, expand
if !("`r(varlist)'" == "0b.g 1.g 2.g x1 o.s" & r(k_omitted) == 1) error 9
* nothing collinear: the base level is not counted as omitted
_rmcoll i.g x1, expand
if !("`r(varlist)'" == "0b.g 1.g 2.g x1" & r(k_omitted) == 0) error 9
_rmcoll i.g, noconstant expand
if !(r(k_omitted) == 0) error 9
* a level without observations in the sample is omitted and counted, with
* a model option or without; an o. the user wrote is counted too
_rmcoll x1 2.g if g != 2, expand
if !("`r(varlist)'" == "x1 2o.g" & r(k_omitted) == 1) error 9
_rmcoll a x1 2.g if g != 2, logit expand
if !("`r(varlist)'" == "a x1 2o.g" & r(k_omitted) == 1) error 9
_rmcoll x1 o.s, expand
if !("`r(varlist)'" == "x1 o.s" & r(k_omitted) == 1) error 9
_rmcoll a i.g x1, logit expand
if !(r(k_omitted) == 0) error 9
* weights and a sample restriction (the levels come from the sample)
_rmcoll i.g d1 [fweight = w], expand
if !("`r(varlist)'" == "0b.g 1.g 2.g o.d1" & r(k_omitted) == 1) error 9
_rmcoll i.g d1 [aweight = w], expand
if !("`r(varlist)'" == "0b.g 1.g 2.g o.d1" & r(k_omitted) == 1) error 9
_rmcoll i.g d1 if g > 0, expand
if !("`r(varlist)'" == "1b.g 2.g o.d1" & r(k_omitted) == 1) error 9
* collinear keeps every column
_rmcoll i.g d1, expand collinear
if !("`r(varlist)'" == "0b.g 1.g 2.g d1" & r(k_omitted) == 0) error 9
* an interaction whose cells add up to a listed variable: one cell goes
_rmcoll i.a#i.g a, expand
if !(r(k_omitted) == 1) error 9
if !("`r(varlist)'" == "0b.a#0b.g 0b.a#1.g 0b.a#2.g 1.a#0b.g 1.a#1.g 1o.a#2o.g a") error 9
* a model option prepares its sample over the expanded columns: the level
* that predicts the outcome leaves with its observations, the level left
* constant is omitted (two omitted columns; the base level is not one of
* them); forcedrop needs a plain varlist
quietly _rmcoll x1 i.g, logit
if !(r(k_omitted) == 2 & r(n0) == 1 & r(n1) == 3) error 9
if !(reldif(r(b0), ln(3)) < 1e-12) error 9
if !("`r(varlist)'" == "x1 i(0 1 2)b0o(1 2).g") error 9
matrix R = r(rules)
if !(rowsof(R) == 2 & R[1, 1] == 1 & R[1, 4] == 8 & R[2, 1] == 4) error 9
capture _rmcoll x1 i.g, forcedrop
if !(_rc == 101) error 9
