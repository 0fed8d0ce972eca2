* _GetQuad: the Gauss-Hermite rule into two variables, and its refusals
clear
set obs 10
generate double a = -1
generate double w = -1
_GetQuad, avar(a) wvar(w) quad(8)
assert reldif(a[1], 2.930637420257244) < 1e-14
assert reldif(a[2], 1.981656756695843) < 1e-14
assert reldif(a[3], 1.157193712446780) < 1e-14
assert reldif(a[4], 0.3811869902073221) < 1e-14
assert a[5] == -a[4] & a[8] == -a[1]
assert a[9] == -1 & w[9] == -1
summarize w in 1/8, meanonly
assert reldif(r(sum), sqrt(_pi)) < 1e-13
* more points than observations is checked before the limit of 195
capture noisily _GetQuad, avar(a) wvar(w)
assert _rc == 459
capture noisily _GetQuad, avar(a) wvar(w) quad(196)
assert _rc == 459
set obs 200
capture noisily _GetQuad, avar(a) wvar(w) quad(196)
assert _rc == 459
_GetQuad, avar(a) wvar(w) quad(195)
assert reldif(a[1], 19.085) < 1e-3
capture _GetQuad, avar(a) wvar(w) quad(2.5)
assert _rc == 198
capture noisily _GetQuad, wvar(w)
assert _rc == 100
capture noisily _GetQuad, avar(a w) wvar(w)
assert _rc == 100
capture noisily _GetQuad, avar(a)
assert _rc == 100
replace a = 7
_GetQuad, avar(a) wvar(w) quad(0)
assert a[1] == 7
