* Random-variate built-ins: result shapes from the replication counts and
* the parameter block, degenerate and out-of-domain parameters, counts,
* and one stream shared with the command language.
set seed 123
vima:
// ends the job with 9 when a check fails
void chk(real scalar ok)
{
    if (!ok) exit(9)
}
real scalar vmin(real matrix x)
{
    return(minmax(x)[1])
}
real scalar vmax(real matrix x)
{
    return(minmax(x)[2])
}
x = rnormal(2, 3, (0, 10), 1)
chk(rows(x) == 2 & cols(x) == 6)
// columns 1, 3, 5 have mean 0, columns 2, 4, 6 mean 10
chk(vmax(abs(x[., (1, 3, 5)])) < 6)
chk(vmin(x[., (2, 4, 6)]) > 4)
chk(rows(rnormal(2, 2, (0 \ 1), (1, 2))) == 4 & cols(rnormal(2, 2, (0 \ 1), (1, 2))) == 4)
// a 2 x 1 mean block beside a 1 x 2 sd block: row 3 repeats row 1's means
y = rnormal(2, 2, (0 \ 1000), (1, 2))
chk(abs(y[1, 1]) < 10 & abs(y[2, 1] - 1000) < 10 & abs(y[3, 1]) < 10 & abs(y[4, 3] - 1000) < 20)
chk(rnormal(1, 3, 5, 0) == (5, 5, 5))
chk(rnormal(1, 1, 5, 1e-310) == 5)
chk(rnormal(1, 1, 0, -1) == .)
chk(rnormal(1, 1, ., 1) == .)
chk(rpoisson(1, 1, -1) == .)
chk(rgamma(1, 2, 2, .) == (., .))
// counts: 0 gives an empty result, 2.7 is taken as 2
chk(rows(rnormal(0, 3, 0, 1)) == 0 & cols(rnormal(0, 3, 0, 1)) == 3)
chk(cols(rpoisson(1, 0, (1, 2))) == 0)
chk(rows(rt(2.7, 1, 5)) == 2)
// draws lie in their supports
b = rbinomial(50, 4, 10, (0.1, 0.5, 0.9))
chk(vmin(b) >= 0 & vmax(b) <= 10 & b == floor(b) & cols(b) == 12)
h = rhypergeometric(200, 1, 20, 15, 5)
chk(vmin(h) >= 0 & vmax(h) <= 5 & h == floor(h))
// floored parameters: (20.7, 5.2, 3.9) draws as (20, 5, 3)
rseed(42)
h1 = rhypergeometric(50, 1, 20.7, 5.2, 3.9)
rseed(42)
chk(h1 == rhypergeometric(50, 1, 20, 5, 3))
chk(rhypergeometric(1, 1, 10, 10, 3) == . & rhypergeometric(1, 1, 10, 3, 10) == .)
be = rbeta(100, 1, (0.5, 2), (0.5, 5))
chk(vmin(be) > 0 & vmax(be) < 1)
nb = rnbinomial(100, 1, 3, 0.5)
chk(vmin(nb) >= 0 & nb == floor(nb))
// same seed, same draws, whether drawn at once or in pieces
rseed(7)
g1 = rgamma(1, 1200, 2.5, 1)
rseed(7)
g2 = rgamma(1, 600, 2.5, 1), rgamma(1, 600, 2.5, 1)
chk(g1 == g2)
end
* one stream for both languages
clear
set obs 1200
set seed 2024
generate double x = rnormal()
generate double p = rpoisson(40)
set seed 2024
vima: v = rnormal(1200, 1, 0, 1)
vima: qv_view(X = ., ., "x")
vima: chk(X == v)
set seed 2024
vima: v = rnormal(1200, 1, 0, 1)
vima: qv_view(P = ., ., "p")
vima: chk(P == rpoisson(1200, 1, 40))
* the same seed under 11.1 and 12.1 gives different normal streams
version 11.1: set seed 5
vima: a = rnormal(1, 5, 0, 1)
version 12.1: set seed 5
vima: chk(a != rnormal(1, 5, 0, 1))
* A cell of more than 500 draws is one generator call: the equal-shape beta
* keeps its spare normal deviate across the 500th draw and the negative
* binomial mixture draws all 1200 gamma means before its Poisson counts
* (figures from rand_oracle.py long).
set seed 5
vima:
b = rbeta(1, 1200, 3, 3)
chk(reldif(sum(b), 596.7628306851299) < 1e-13)
chk(b[501] == 1.56fc00b771332X-003 & b[1001] == 1.0f70c81070b1cX-001 & b[1200] == 1.bea2d69ad34b4X-001)
nb = rnbinomial(1, 1200, 50, .1)
chk(sum(nb) == 540037 & nb[1] == 477 & nb[1200] == 419)
end
* errors and their codes
foreach call in "rnormal(1,1,(0,1),(1,2,3))" "rgamma(1,1,(1\2),(1\2\3))" ///
    "rnormal(-1,1,0,1)" "rnormal(.,1,0,1)" "rnormal(1,-2,0,1)" "rpoisson(3e9,1,1)" ///
    "rnormal((1,2),1,0,1)" "rnormal(1,1,C(1),1)" "rnormal(C(1),1,0,1)" ///
    "rhypergeometric(1,1,(1,2),(1,2,3),1)" {
    capture vima: `call'
    local rcs `rcs' `=_rc'
}
if !("`rcs'" == "3200 3200 3300 3300 3300 3300 3204 3253 3253 3200") error 9
