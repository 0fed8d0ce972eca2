* tabdisp: more than 3,000 distinct values, too many variables, bad widths
clear
set obs 3001
generate i = _n
generate v = _n * 2
capture tabdisp i, cellvar(v)
assert _rc == 134
capture tabdisp i v i v, cellvar(v)
assert _rc == 103
capture tabdisp i in 1/5, cellvar(v) cellwidth(21)
assert _rc == 198
capture tabdisp i in 1/5, cellvar(v) scsepwidth(0)
assert _rc == 198
tabdisp i in 1/5, cellvar(v) format(%9.2f)
capture tabdisp i in 1/5, cellvar(v) nosuchoption
assert _rc == 198
* tabdisp runs under by, a table per group
clear
input g r v
1 1 5
1 2 6
2 1 7
end
bysort g: tabdisp r, cellvar(v)
capture by g: tabdisp r, cellvar(nosuch)
assert _rc == 198
