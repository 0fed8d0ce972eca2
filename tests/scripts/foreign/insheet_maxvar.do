* insheet reads as many columns as maxvar allows, and refuses one more.
set maxvar 32767
insheet using wide32767.csv, clear
assert c(k) == 32767 & c(N) == 1
assert c1 == 1 & c32767 == 32767
capture insheet using wide32768.csv, clear
assert _rc == 103
