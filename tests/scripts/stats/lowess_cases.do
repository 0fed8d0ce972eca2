* _LOWESS: a half-window of 0, the window without spread, the unweighted
* line, and the refusals.
clear
input double y x
1 1
3 2
2 3
5 4
4 5
end
gen double s = 7
* k = trunc((5 x 0.1 - 0.5)/2) = 0: the mean returns y, the line missing.
_LOWESS y x, lowess(s) bwidth(0.1) mean
assert s == y
_LOWESS y x, lowess(s) bwidth(0.1)
assert s == .
* Without weights, over the whole sample (k = 2 at the middle point), the
* line is the least-squares line: y = 0.3 + 0.9 x at x = 3.
_LOWESS y x, lowess(s) bwidth(1) noweight
assert reldif(s[3], 0.3 + 0.9 * 3) < 1e-14
* Observations outside the sample get missing.
_LOWESS y x if x != 2, lowess(s) bwidth(1) mean
assert s[2] == . & s[1] < .
* A window whose x values are all equal: the line is undefined (missing).
replace x = 1
_LOWESS y x, lowess(s) bwidth(0.8)
assert s == .
_LOWESS y x, lowess(s) bwidth(0.8) mean noweight
* Ties keep observation order: the window of observation 3 is 2..4.
assert reldif(s[3], (3 + 2 + 5) / 3) < 1e-15
* Refusals.
capture _LOWESS y, lowess(s) bwidth(1)
assert _rc == 102
capture _LOWESS y x s, lowess(s) bwidth(1)
assert _rc == 103
capture _LOWESS y x, bwidth(1)
assert _rc == 198
capture _LOWESS y x, lowess(s) bwidth(0)
assert _rc == 198
capture _LOWESS y x, lowess(s)
assert _rc == 198
capture _LOWESS y x, lowess(s) bwidth(1) bogus
assert _rc == 198
* An empty sample is "no observations" and leaves the result as it was;
* one observation is a sample (its running mean is y itself).
replace s = 7
capture _LOWESS y x if x > 100, lowess(s) bwidth(1)
assert _rc == 2000
assert s == 7
_LOWESS y x in 2, lowess(s) bwidth(1) mean
assert s[2] == y[2] & s[1] == .
