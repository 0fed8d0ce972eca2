* _KDE and _KDE2: the width, the sample, the evaluation points and the
* rectangle kernel's rounding.
clear
input double y p
1 0
2 1
. .
4 2.5
end
gen double d = .
* width(0): every nonmissing point gets 0; a missing point gives missing.
_KDE y, at(p) kde(d) width(0)
assert d == 0 in 1/2
assert d == . in 3
* Points outside the sample are evaluated too (observation 3's y is missing).
replace p = 1 in 3
_KDE y if y != 2, at(p) kde(d) width(1) triangle
assert d[1] == 0 & d[2] == 0.5 & d[3] == 0.5
_KDE y, at(p) kde(d) width(1) triangle
assert reldif(d[2], 1 / 3) < 1e-15 & d[3] == d[2]
* _KDE2 divides by the squared width.
_KDE2 y, at(p) kde(d) width(2) triangle
assert reldif(d[2], (1 + 0.25) / (3 * 4)) < 1e-15
* Rectangle: u = 1 - 1e-9 rounds to 1 and gives 0; u = 0.99 gives 0.5.
replace p = 2 + 1e-9 in 1
replace p = 2 - 0.99 in 2
_KDE y in 1, at(p) kde(d) width(1) rectangle
assert d[1] == 0 & d[2] == 0.5
* A result variable of another type holds the narrowed value.
gen float f = .
_KDE y, at(p) kde(f) width(1) gaussian
_KDE y, at(p) kde(d) width(1) gaussian
assert f == float(d) in 1/2
