* Time-series operators in regress: an operated term enters the fit once, as
* the same fit on generated variables does. Figures from R: lm(), the HC1
* variance of sandwich::vcovHC and two-stage least squares by its normal
* equations.
clear
set obs 20
generate t = _n
generate double x = mod(7 * _n, 11) + _n / 4
generate double w = mod(5 * _n, 6)
generate double y = mod(_n * _n, 13) + x / 2
generate double z = mod(3 * _n, 8)
generate g = mod(_n, 3)
generate cl = mod(_n, 4)
sort t
char _dta[_TStvar] t

quietly regress y L.x
assert e(N) == 19
assert reldif(_b[L.x], 0.046284834900137746) < 1e-9
assert reldif(_se[L.x], 0.30256533654015194) < 1e-9
assert reldif(_b[_cons], 10.257397711685787) < 1e-9
assert reldif(e(r2), 0.0013746519706187537) < 1e-9
assert reldif(e(rss), 306.04417717707673) < 1e-9
local names : colfullnames e(b)
assert "`names'" == "L.x _cons"
quietly regress y L.x, robust
assert reldif(_se[L.x], 0.30895160889678475) < 1e-9
assert reldif(_se[_cons], 2.5368230151947468) < 1e-9
quietly regress D.y L2.x w
assert e(N) == 18 & "`e(depvar)'" == "D.y"
assert reldif(_b[L2.x], 0.17536932426423368) < 1e-9
assert reldif(_se[L2.x], 0.36546113809393166) < 1e-9
assert reldif(_b[w], -0.50409571139182108) < 1e-9
assert reldif(e(r2), 0.04820359943153775) < 1e-9
* the instrument w repeats a regressor
quietly regress L.y L.x w (L.z w)
assert e(N) == 19 & "`e(depvar)'" == "L.y"
assert reldif(_b[L.x], 1.9665933461643292) < 1e-9
assert reldif(_se[L.x], 5.4758704979593569) < 1e-9
assert reldif(_b[w], -0.50742370085231681) < 1e-9
assert reldif(_se[w], 2.2462508034592261) < 1e-9
assert reldif(_b[_cons], -3.7645037118498093) < 1e-9

* Every operator form against the fit on the variables it stands for.
generate double lx = L.x
generate double l2x = L2.x
generate double dx = D.x
generate double fx = F.x
generate double sx = S.x
generate double ly = L.y
generate double dy = D.y
generate double lz = L.z
program define samefit
	args a b opts
	quietly regress `a', `opts'
	tempname b1 V1
	matrix `b1' = e(b)
	matrix `V1' = e(V)
	local n1 = e(N)
	local r1 = e(rss)
	capture drop p1 p2
	quietly predict double p1, residuals
	quietly regress `b', `opts'
	quietly predict double p2, residuals
	if mreldif(`b1', e(b)) > 1e-10 | mreldif(`V1', e(V)) > 1e-10 | `n1' != e(N) | reldif(`r1', e(rss)) > 1e-10 {
		display as error `"regress `a', `opts' differs from regress `b', `opts'"'
		exit 9
	}
	quietly count if reldif(p1, p2) > 1e-9 | missing(p1) != missing(p2)
	if r(N) {
		display as error `"residuals after regress `a', `opts' differ"'
		exit 9
	}
end
samefit "y L.x" "y lx"
samefit "y L2.x" "y l2x"
samefit "y D.x" "y dx"
samefit "y F.x" "y fx"
samefit "y S.x" "y sx"
samefit "y c.L.x" "y lx"
samefit "y L(0/2).x" "y x lx l2x"
samefit "L.y x" "ly x"
samefit "D.y L.x w" "dy lx w"
samefit "y L.x i.g" "y lx i.g"
samefit "y cL.x#i.g" "y c.lx#i.g"
samefit "y L.x" "y lx" robust
samefit "y L.x" "y lx" cluster(cl)
samefit "y L.x" "y lx" hc2
samefit "y L.x" "y lx" hc3
samefit "y L.x" "y lx" absorb(g)
samefit "y L.x [aweight = w + 1]" "y lx [aweight = w + 1]"
samefit "L.y L.x (L.z)" "ly lx (lz)"
samefit "y L.x w (L.z w)" "y lx w (lz w)" robust

* The accumulation under regress reads its operated columns once too.
matrix accum A = y L.x
matrix accum B = y lx
assert mreldif(A, B) == 0
local names : rownames A
assert "`names'" == "y L.x _cons"
