* rdiscrete() by alias table and the discrete distribution functions over
* parameter matrices.
set seed 11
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
d = rdiscrete(2, 3, (0.5, 0.5))
chk(rows(d) == 2 & cols(d) == 3 & vmin(d) >= 1 & vmax(d) <= 2 & d == floor(d))
c = rdiscrete(1000, 1, (0.3 \ 0.7))
chk(vmin(c) == 1 & vmax(c) == 2)
// a table that shows the alias method's fault when thresholds are wrong:
// frequencies of 20,000 draws within 4 standard errors of p
p = (0.05, 0.15, 0.4, 0.1, 0.3)
x = rdiscrete(20000, 1, p)
for (i = 1; i <= 5; i++) {
    f = sum(x :== i) / 20000
    chk(abs(f - p[i]) < 4 * sqrt(p[i] * (1 - p[i]) / 20000))
}
// equal probabilities: no entry needs an alias
chk(vmax(rdiscrete(500, 1, J(1, 4, 0.25))) == 4)
// point masses are never left
chk(rdiscrete(200, 1, (0, 1, 0)) == J(200, 1, 2))
chk(rows(rdiscrete(0, 5, (0.5, 0.6))) == 0)
end
foreach call in "rdiscrete(1,1,1)" "rdiscrete(1,1,J(0,1,.))" "rdiscrete(1,1,(0.5,0.6))" ///
    "rdiscrete(1,1,(1.2,-0.2))" "rdiscrete(1,1,J(1,10001,1/10001))" ///
    "rdiscrete(1,1,(1,0\0,1))" "rdiscrete(1,1,C((.5,.5)))" "rdiscrete(-1,1,(0.5,0.5))" {
    capture vima: `call'
    local rcs `rcs' `=_rc'
}
if !("`rcs'" == "3300 3300 3300 3300 3300 3201 3253 3300") error 9
vima:
chk(rows(poissonp((1, 2, 3), 2)) == 1 & cols(poissonp((1, 2, 3), 2)) == 3)
P = poissonp((1 \ 2), (0, 1))
chk(rows(P) == 2 & cols(P) == 2)
chk(reldif(P[2, 2], 2 * exp(-2)) < 1e-15 & reldif(P[1, 1], exp(-1)) < 1e-15)
chk(hypergeometric(20.9, 5.5, 3.2, 1.7) == hypergeometric(20, 5, 3, 1))
chk(hypergeometricp(20.9, 5.5, 3.2, 1.7) == hypergeometricp(20, 5, 3, 1))
chk(poisson(3, (1, .)) [2] == .)
end
local rcs
foreach call in "binomialp((1\2),(1\2\3),(.5\.5))" "poisson((1,2),(1,2,3))" ///
    "nbinomial(1,(1,2),(1,2,3))" "hypergeometric((10,20),5,(1,2,3),1)" "poissonp(C(1),(1,2,3))" {
    capture vima: `call'
    local rcs `rcs' `=_rc'
}
if !("`rcs'" == "3200 3200 3200 3200 3253") error 9
