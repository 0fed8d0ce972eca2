* predict after version-10 manova builds each equation's prediction from the
* saved design's cells (levels and a continuous cell), equal to the
* regression of each response on the same columns; anovadef describes them
set obs 30
generate a = mod(_n, 3) + 1
generate double x = mod(_n, 7)
generate double y1 = a*2 + x + mod(_n*7, 11)/3
generate double y2 = a - x + mod(_n*5, 13)/4
quietly _manova10 y1 y2 = a x, continuous(x)
_predict double p1
_predict double p2, equation(y2)
anovadef, alt
assert r(tn3) == "a" & r(tl3) == "2"
assert r(tn5) == "x" & r(tl5) == "c"
assert r(tn1) == "1" & r(tl1) == "c"
quietly _regress y1 i.a x
_predict double r1
quietly _regress y2 i.a x
_predict double r2
assert reldif(p1, r1) < 1e-10
assert reldif(p2, r2) < 1e-10
