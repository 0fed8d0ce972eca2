* HELPCHK checks without printing; _findhlpalias answers ado-code; chelp is
* ignored in batch mode.
set obs 1
HELPCHK summarize stats
capture HELPCHK nosuch
assert _rc == 198
capture HELPCHK far1
assert _rc == 198
_findhlpalias sumst
assert "`r(name)'" == "summarize_stats"
capture _findhlpalias nothere
assert _rc == 111
capture _findhlpalias zzz
assert _rc == 111
capture _findhlpalias a b
assert _rc == 198
chelp summarize stats
