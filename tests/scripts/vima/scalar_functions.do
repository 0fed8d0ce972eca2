* The element-wise scalar built-ins give what the expression language's
* functions of the same name give (their figures are checked against R and
* scipy in the expression tests), with the arguments in the same order; then
* the adapters, r-conformability, and the argument errors.
set obs 1
program check
    scalar want = `0'
    vima: if (reldif(`0', qv_numscalar("want")) > 1e-15) exit(9)
end
check betaden(2,3,0.4)
* Binomial() is a built-in only under version 10 and earlier.
version 10: vima: if (Binomial(10,3,0.4) != binomialtail(10,3,0.4)) exit(9)
check binomialtail(10,3,0.4)
check binomial(10,3,0.4)
check binormal(0.5,-0.2,0.3)
check chi2(3,2.5)
check chi2tail(3,2.5)
check dgammapda(2,1.5)
check dgammapdx(2,1.5)
check dgammapdada(2,1.5)
check dgammapdadx(2,1.5)
check dgammapdxdx(2,1.5)
check F(3,7,1.9)
check Fden(3,7,1.9)
check Ftail(3,7,1.9)
check gammaden(2,1.5,0.2,3)
check gammap(2,1.5)
check gammaptail(2,1.5)
check ibeta(2,3,0.4)
check ibetatail(2,3,0.4)
check invbinomial(10,3,0.4)
check invbinomialtail(10,3,0.4)
check invchi2(3,0.3)
check invchi2tail(3,0.3)
check invF(3,7,0.3)
check invFtail(3,7,0.3)
check invgammap(2,0.3)
check invgammaptail(2,0.3)
check invibeta(2,3,0.3)
check invibetatail(2,3,0.3)
check invnchi2(3,2,0.3)
check invnFtail(3,7,2,0.3)
check invnibeta(2,3,1.5,0.3)
check invnormal(0.3)
check invttail(7,0.3)
check lnnormal(-3)
check lnnormalden(1.5)
check lnnormalden(1.5,2)
check lnnormalden(1.5,0.5,2)
check nbetaden(2,3,1.5,0.4)
check nchi2(3,2,2.5)
check nFden(3,7,2,1.9)
check nFtail(3,7,2,1.9)
check nibeta(2,3,1.5,0.4)
check normal(0.7)
check normalden(0.7)
check normalden(1,2)
check normalden(1,0.5,2)
check npnchi2(3,2.5,0.3)
check tden(7,0.8)
check ttail(7,0.8)
* Vima's atan2() takes the abscissa first, the expression language's the ordinate.
scalar want = atan2(-2,0.3)
vima: if (reldif(atan2(0.3,-2), qv_numscalar("want")) > 1e-15) exit(9)
check trunc(-2.5)
check floor(-2.5)
check ceil(-2.5)
check round(2.5)
check round(7,5)
check mod(-7,3)
check comb(10,3)
check digamma(2.5)
check trigamma(2.5)
check srangeprob(3,2,10,2.5)
check invsrangeprob(3,2,10,0.7)
check dunnettprob(3,10,2)
check invdunnettprob(3,10,0.7)
check tukeyprob(3,10,2.5)
check invtukeyprob(3,10,0.7)
scalar want = float(0.1)
vima: if (floatround(0.1) != qv_numscalar("want") | floatround(0.1) == 0.1) exit(9)
vima:
// the adapters
if (trunc(-2.5) != -2 | trunc(2.5) != 2 | trunc(.a) != .a | floor(.b) != .b) exit(9)
if (mod(-7,3) != 2 | mod(7,0) != . | mod(.,3) != .) exit(9)
if (round(2.5) != 3 | round(7,5) != 5 | round(.a,1) != .a | round(3.7,0) != 3.7) exit(9)
if (floatround(.a) != .a | floatround(1e300) != . | floatround(.) != .) exit(9)
if (atan2(0,1) != 3.141592653589793/2 | atan2(-1,0) != 3.141592653589793) exit(9)
if (reldif(chi2(2,1), 0.3934693402873666) > 1e-15) exit(9)
if (reldif(normalden(1,2), normalden(1)/2) > 1e-16 | normalden(1,0,2) == normalden(1,2)) exit(9)
if (normalden(1,-1) != . | lnnormalden(1,0) != .) exit(9)
// r-conformability: scalars, a column with a row, empty arguments
if (normal(J(2,3,0)) != J(2,3,0.5)) exit(9)
if (chi2(2, (1,2\3,4)) != (chi2(2,1),chi2(2,2)\chi2(2,3),chi2(2,4))) exit(9)
X = mod((1\2\3), (2,3,4,5))
if (rows(X) != 3 | cols(X) != 4 | X[3,2] != 0 | X[2,4] != 2) exit(9)
E = chi2(J(0,3,1), J(0,3,1))
if (rows(E) != 0 | cols(E) != 3) exit(9)
end
capture vima: chi2((1,2),(1,2,3))
assert _rc == 3200
capture vima: chi2(J(0,0,1), 1)
assert _rc == 3200
capture vima: chi2("a", (1,2,3))
assert _rc == 3253
capture vima: normal(1i)
assert _rc == 3253
* round() takes one or two arguments: a third reaches the built-in, which
* refuses it at run time; normalden() and lnnormalden() take one to three, and
* a fourth is the compiler's.
capture vima: round(1, 2, 3)
assert _rc == 3001
capture vima: normalden(1, 2, 3, 4)
assert _rc == 3000
* a dataset view
clear
set obs 3
generate x = _n - 2
vima: qv_view(V, ., "x")
vima: if (normal(V) != normal((-1\0\1))) exit(9)
vima: if (mod(V, 2) != (1\0\1)) exit(9)
