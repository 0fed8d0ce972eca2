* append: observations of a file after those in memory, new variables and
* widened types; a failure keeps the data.
set obs 2
generate x = _n
generate str7 s = "using" + string(_n)
generate double d = _n / 3
save u1
clear
set obs 3
generate x = 10 * _n
generate str2 s = "m"
generate int k = 1
sort x
append using u1
assert _N == 5
confirm str7 variable s
assert s == "using2" in 5
assert k == . in 4/5
assert d == . in 1/3
assert abs(d - 2/3) < 1e-15 in 5
assert x == 2 in 5

* an empty dataset takes the whole file
clear
append using u1
assert _N == 2
confirm double variable d

* a string meeting a number fails and changes nothing
clear
set obs 1
generate str1 d = "a"
capture append using u1
assert _rc == 106
assert _N == 1
confirm str1 variable d
capture confirm variable x
assert _rc != 0
append using u1, force keep(x)
assert _N == 3
assert x == 2 & d == "" in 3
