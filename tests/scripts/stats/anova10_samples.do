* The estimation sample of version-10 anova and manova: e(sample) marks the
* observations used (a zero, negative or missing weight leaves one out), and
* a fit with too few observations fails, leaving no results behind.
clear
input y y2 a w
1 2 1 2
2 1 1 2
5 7 2 4
3 3 2 0
4 6 1 -1
6 6 2 .
7 5 2 1
end
_anova10 y a [fw=w] if w > 0 & w < .
assert e(N) == 9
count if e(sample)
assert r(N) == 4
assert e(sample) == inlist(_n, 1, 2, 3, 7)
_anova10 y a
count if e(sample)
assert r(N) == 7
capture noisily _anova10 y a if _n > 9
assert _rc == 2000
capture _anova10
assert _rc == 301
quietly _anova10 y a
capture _anova10 y a if _n == 1
assert _rc == 2001
assert "`e(cmd)'" == ""
quietly _manova10 y y2 = a
capture noisily _manova10 y y2 = a if _n > 9
assert _rc == 2000
capture _manova10
assert _rc == 301
