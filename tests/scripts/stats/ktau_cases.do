* _ktau: the run, N(), the tie tolerance and the tie sums.
clear
input double x y tx ty
1 3 1 2
2 1 1 1
3 3 2 2
3 4 2 1
0 5 1 1
end
* Pairs of 1..4: (1,2) -, (1,3) tie in y, (1,4) +, (2,3) +, (2,4) +, (3,4) tie in x.
_ktau x y tx ty in 1/4
assert r(score) == 2
assert r(xt2) == 2 & r(yt2) == 2 & r(xt) == 2 * 9 & r(yt) == 2 * 9 & r(xt3) == 0
* N() ends the run; N equal to the first gives score 0 and one observation's sums.
_ktau x y tx ty, N(3)
* (1,2) discordant, (1,3) tied in y, (2,3) concordant
assert r(score) == 0
_ktau x y tx ty in 3/5, N(3)
assert r(score) == 0 & r(xt2) == 1 & r(yt2) == 1
* N before the first observation posts nothing: the earlier results stay.
_ktau x y tx ty in 1/4
_ktau x y tx ty in 3/5, N(2)
assert r(score) == 2
* Observation 5 (x = 0): against 1..4 x falls and y rises: four discordant pairs.
_ktau x y tx ty
assert r(score) == 2 - 4
* Values within 10 x 2^-52 of the later value count as tied; at 0 any difference counts.
clear
input double x y tx ty
1 1 1 1
2 2 1 1
end
replace x = 1 + 4 * epsdouble() in 2
_ktau x y tx ty
assert r(score) == 0
replace x = 1 + 16 * epsdouble() in 2
_ktau x y tx ty
assert r(score) == 1
replace x = 0 in 2
replace x = 1e-300 in 1
_ktau x y tx ty
assert r(score) == -1
capture _ktau x y tx
assert _rc == 102
