* Repeated-measures anova: the epsilons and corrected p-values against R
* (anova_repeated.R wrote oracle.do), the sample rules of the within-subject
* covariance, and the refusals of the repeated-measures options.
run oracle.do
program define close
    args a b
    assert reldif(`a', `b') < 1e-9
end

* One repeated factor t with 4 levels, 10 subjects.
set obs 40
generate subject = ceil(_n/4)
generate t = mod(_n-1, 4) + 1
generate double y = sin(subject*1.3 + t*t*0.7)*(1 + t*0.4) + cos(subject*subject*0.11*t) + 0.3*t
quietly _regress y i.subject i.t
quietly _reg_to_anova, buildit repeated(t)
close e(gg1) t_gg
close e(hf1) t_hf
close e(box1) 1/3
close e(F_2) t_F
assert e(N_bse) == 10 & e(df_bse) == 9
assert "`e(repvars)'" == "t" & "`e(repvar1)'" == "t"
close "Ftail(e(df_2), e(df_r), e(F_2))" t_p
close "Ftail(e(df_2)*e(gg1), e(df_r)*e(gg1), e(F_2))" t_pgg
close "Ftail(e(df_2)*e(hf1), e(df_r)*e(hf1), e(F_2))" t_phf
assert rowsof(e(Srep)) == 4 & colsof(e(Srep)) == 4
* The repeated-measures results survive a replay with the other SS type.
quietly _reg_to_anova, sequential
close e(gg1) t_gg

* Two groups of five subjects: the covariance is pooled within groups.
generate g = subject > 5
quietly _regress y i.g i.subject i.t i.g#i.t
quietly _reg_to_anova, buildit repeated(t) bse(subject) grouping(g)
close e(gg1) tg_gg

* A later anova without repeated() carries none of the repeated results.
quietly _regress y i.subject i.t
quietly _reg_to_anova, buildit
assert e(N_bse) == . & e(gg1) == . & "`e(repvars)'" == ""

* The split-plot form: g against the subjects within g, the error term
* found by default.
quietly _regress y i.g / i.subject|i.g i.t i.g#i.t, anovaextras
quietly _reg_to_anova, buildit repeated(t)
close e(ss_1) sp_ss_g
close e(F_1) sp_F_g
close e(ssdenom_1) sp_ss_s
assert e(dfdenom_1) == 8 & "`e(errorterm_1)'" == "subject|g"
close e(F_3) sp_F_t
close e(F_4) sp_F_gt
close e(gg1) tg_gg
close e(hf1) sp_hf
assert e(N_bse) == 10 & e(df_bse) == 8
* Without anovaextras the "/" is refused.
capture _regress y i.g / i.subject|i.g i.t i.g#i.t
assert _rc == 198

* The version-10 form of the same model gives the same corrections.
_anova10 y g / subject|g t g*t, repeated(t)
close e(gg1) tg_gg
close e(hf1) sp_hf
assert e(N_bse) == 10 & e(df_bse) == 8 & "`e(repvars)'" == "t"
_anova10 y g / subject|g t g*t, repeated(t) bse(subject|g) bseunit(subject)
close e(gg1) tg_gg
matrix S0 = e(Srep)

* Subject numbers reused in each group (1 to 5 in both) name the same
* subjects: the group of a subject is its value of g, whatever its number.
generate sw = subject - 5*g
foreach opts in "" "grouping(g)" "bseunit(sw)" "bse(sw|g)" {
    quietly _anova10 y g / sw|g t g*t, repeated(t) `opts'
    close e(gg1) tg_gg
    close e(hf1) sp_hf
    assert mreldif(e(Srep), S0) < 1e-12
}
quietly _regress y i.g / i.sw|i.g i.t i.g#i.t, anovaextras
quietly _reg_to_anova, buildit repeated(t)
close e(gg1) tg_gg
close e(hf1) sp_hf
assert mreldif(e(Srep), S0) < 1e-12
quietly _regress y i.g i.sw#i.g i.t i.g#i.t
quietly _reg_to_anova, buildit repeated(t) bseunit(sw) grouping(g)
close e(gg1) tg_gg

capture _anova10 y g / subject|g t g*t, repeated(t) bse(g t)
assert _rc == 198
capture _anova10 y g / subject|g t g*t, bseunit(subject)
assert _rc == 198
capture _anova10 y g / subject|g t g*t [aweight=subject], repeated(t)
assert _rc == 406

* A subject with a missing cell is left out of the covariance.
preserve
drop in 40
quietly _regress y i.subject i.t
quietly _reg_to_anova, buildit repeated(t)
close e(gg1) t9_gg
assert e(N_bse) == 10
restore

* A weight that changes within a subject is refused.
generate w = 1 + (mod(_n, 4) == 0)
quietly _regress y i.subject i.t [fweight=w]
capture _reg_to_anova [fweight=w], buildit repeated(t)
assert _rc == 407
assert "`e(cmd)'" == ""

* A subject holding one cell twice.
preserve
replace t = 1 in 2
quietly _regress y i.subject i.t
capture _reg_to_anova, buildit repeated(t)
assert _rc == 422
restore

* A nested model with a trailing "/": a against b|a, b|a against the residual.
clear
set obs 48
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n/3), 4) + 1
generate double y = a*2 + b + mod(_n*7, 11)/3 + sin(_n)
quietly _regress y i.a / i.b|i.a /, anovaextras
quietly _reg_to_anova, buildit
close e(F_1) nest_F_a
close e(F_2) nest_F_ba
close e(ssdenom_1) nest_ss_ba
assert "`e(errorterm_1)'" == "b|a" & "`e(errorterm_2)'" == ""

* Two repeated factors a (2 levels) and b (3 levels), 9 subjects.
clear
set obs 54
generate subject = ceil(_n/6)
generate a = 1 + (mod(_n-1, 6) >= 3)
generate b = mod(_n-1, 3) + 1
generate double y = sin(subject*(a+0.3)*(b+0.7))*(1+0.2*a*b) + 0.1*subject + 0.2*b + cos(subject*b*b*0.37)
generate x = _n
quietly _regress y i.subject i.a i.b i.a#i.b
quietly _reg_to_anova, buildit repeated(a b)
close e(gg1) a_gg
close e(gg2) b_gg
close e(hf2) b_hf
close e(gg3) ab_gg
close e(hf3) ab_hf
assert e(box1) == 1 & e(box2) == 0.5 & e(box3) == 0.5
assert "`e(repvar3)'" == "a b" & "`e(repvars)'" == "a b"

* Refusals: each leaves no results.
program define refused
    gettoken want 0 : 0
    quietly _regress y i.subject i.a i.b i.a#i.b
    capture _reg_to_anova, buildit `0'
    assert _rc == `want'
    assert "`e(cmd)'" == ""
end
refused 141 repeated(a a)
refused 198 repeated(a b subject x y)
refused 198 repeated(a) bse(b a)
refused 198 repeated(a) bse(a#)
refused 198 repeated(a) bse(c.subject)
refused 111 repeated(a) bse(nosuch)
refused 198 bseunit(subject)
refused 198 grouping(subject)
refused 198 bse(subject)
refused 421 repeated(a)
refused 111 repeated(nosuch)
quietly _regress y i.subject i.a i.b i.a#i.b c.x
capture _reg_to_anova, buildit repeated(x)
assert _rc == 144
quietly _regress y i.subject i.a i.b i.a#i.b [aweight=x]
capture _reg_to_anova, buildit repeated(a b)
assert _rc == 406
quietly _regress y i.subject i.a i.b i.a#i.b
quietly _reg_to_anova, buildit
capture _reg_to_anova, repeated(a)
assert _rc == 198
