* logit, probit, tobit and cnreg over factor-variable varlists: the levels and
* interactions are columns of the fit (the base omitted), a level that
* predicts the outcome leaves with its observations, and predict reads the
* levels back. Figures from R: glm() (logit, probit) and survreg() (tobit);
* tolerances are those of the maximizer's convergence.
clear
set obs 80
generate double x = mod(7 * _n, 11)
generate g = 1 + mod(_n, 4)
generate d = mod(_n * _n + int(_n / 3), 4) > 1
replace d = 1 if g == 4 & _n > 60
program define near
	args a b tol
	if reldif(`a', `b') > `tol' {
		display as error "`a' is not `b'"
		exit 9
	}
end

quietly logit d x i.g
near _b[x] -0.07847145406802157 1e-5
near _se[x] 0.0767772234252838 1e-5
near _b[2.g] -0.00823616571246519 1e-4
near _b[3.g] 1.23664959016216947 1e-5
near _se[3.g] 0.6677586108009479 1e-5
near _b[4.g] 1.71067610895859046 1e-5
near _b[_cons] -0.21595892836343378 1e-5
near e(ll) -49.5641498199849 1e-9
assert _b[1b.g] == 0 & e(N) == 80 & e(df_m) == 4 & "`e(depvar)'" == "d"
local names : colfullnames e(b)
assert "`names'" == "x 1b.g 2.g 3.g 4.g _cons"
* predictions from the levels' columns
predict double p
generate double chk = invlogit(_b[x] * x + _b[2.g] * (g == 2) + _b[3.g] * (g == 3) + _b[4.g] * (g == 4) + _b[_cons])
assert reldif(p, chk) < 1e-12
drop p chk

quietly probit d x i.g
near _b[x] -0.04697907150955123 1e-5
near _b[3.g] 0.76522822741699503 1e-5
near _b[4.g] 1.05025073296766247 1e-5
near e(ll) -49.5743044427739 1e-9

quietly logit d c.x##i.g
near _b[2.g#c.x] -0.0725139895384843 1e-4
near _se[2.g#c.x] 0.217994970899511 1e-4
near _b[4.g] 1.5067814427076776 1e-5
near _b[_cons] -0.1788754470827282 1e-5
assert e(df_m) == 7

* a level that predicts success: its observations leave, the level is
* dropped, and predict leaves them missing unless asked for the rule
replace d = 1 if g == 4
logit d x i.g, nolog
assert e(N) == 60 & e(df_m) == 3 & _b[4o.g] == 0
near _b[3.g] 1.23882738931806857 1e-5
near _b[_cons] -0.17013941744490721 1e-5
near e(ll) -38.332699902076 1e-9
matrix R = e(rules)
local rn : rownames R
assert rowsof(R) == 1 & "`rn'" == "4.g" & R[1, 1] == 1 & R[1, 3] == 1 & R[1, 4] == 20
predict double p
predict double pr, rules
assert (p >= .) == (g == 4)
assert pr == 1 if g == 4
assert pr == p if g != 4

* tobit: the fit over the levels is posted (the table is not shown)
clear
set obs 60
generate double x = mod(7 * _n, 11)
generate g = 1 + mod(_n, 3)
generate double y = x + 2 * g + mod(_n^3, 13) - 8
quietly tobit y x i.g, ll(0)
near _b[x] 1.097442068809559 1e-6
near _b[2.g] 1.890678315855034 1e-6
near _b[3.g] 4.217077885259382 1e-6
near _b[_cons] -0.609160332747654 1e-6
near _b[_se] 4.29101546192937 1e-6
near e(ll) -158.522032713311 1e-9
near e(ll_0) -175.638580465669 1e-9
assert e(N) == 60 & e(df_m) == 3 & _b[1b.g] == 0
predict double xb, xb
assert reldif(xb, _b[x] * x + _b[2.g] * (g == 2) + _b[3.g] * (g == 3) + _b[_cons]) < 1e-12
* the same censoring declared per observation (at each one's own value 0)
generate cens = cond(y <= 0, -1, 0)
generate double yc = max(y, 0)
quietly cnreg yc x i.g, censored(cens)
near _b[3.g] 4.217077885259382 1e-6
near e(ll) -158.522032713311 1e-9
