* recast: values kept unless force; dryrun answers 4 and changes nothing
clear
set obs 3
generate double x = 1.1 in 1
replace x = 2 in 2
generate int w = 300
generate str8 s = "abcdef"

* dry runs: 4 when some value would change, 0 otherwise, nothing changed
local cases `""float x 4" "byte x 4" "float w 0" "byte w 4" "long w 0" "str3 s 4" "str6 s 0" "double x 0""'
foreach c of local cases {
	tokenize "`c'"
	capture recast `1' `2', dryrun
	assert _rc == `3'
}
confirm double variable x
confirm int variable w
confirm str8 variable s

* a list: 4 when any of its variables would change
capture recast float w x, dryrun
assert _rc == 4
capture recast long w, dryrun
assert _rc == 0
confirm int variable w

* without force a losing recast leaves the variable as it is
recast float x
confirm double variable x
recast str3 s
confirm str8 variable s
recast str12 s
confirm str12 variable s
assert s == "abcdef"
recast long w
confirm long variable w
assert w == 300

* force changes it
recast float x, force
confirm float variable x
assert x == float(1.1) in 1
recast byte x, force
confirm byte variable x
assert x[1] == 1 & x[2] == 2 & missing(x[3])

* types that do not fit the variable, and bad types
capture recast int s
assert _rc == 109
capture recast str5 x
assert _rc == 109
capture recast str0 s
assert _rc == 198
capture recast dble x
assert _rc == 198
