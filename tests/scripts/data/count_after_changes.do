* count if VAR == CONSTANT asked again and again over the same variable reads
* a copy of its column; every way of changing the data between two counts
* must be seen by the next one. Each case counts twice at the top level (the
* second count takes the copy), changes the data past the first observation
* (which the count evaluates on its own), then checks the count against the
* general road and the known number.
clear
set obs 1000
generate double x = _n
generate str20 pad = "p"
generate int g = mod(_n, 10)
local one ("a" == "a")
program define check
    args k n
    quietly count if g == `k'
    local fast = r(N)
    quietly count if (g == `k') & ("a" == "a")
    assert r(N) == `fast'
    assert `fast' == `n'
end
check 3 100

* Commands typed, under prefixes and in programs.
quietly count if g == 3
quietly count if g == 3
replace g = 3 in 21
check 3 101
quietly count if g == 3
quietly count if g == 3
quietly replace g = 3 in 22
check 3 102
quietly count if g == 3
quietly count if g == 3
capture noisily replace g = 3 in 24
check 3 103
program define setthree
    args obs
    quietly replace g = 3 in `obs'
end
quietly count if g == 3
quietly count if g == 3
setthree 25
check 3 104
quietly count if g == 3
quietly count if g == 3
forvalues i = 26/27 {
    quietly count if g == 3
    quietly replace g = 3 in `i'
    quietly count if g == 3
    assert r(N) == 104 + `i' - 25
}
check 3 106

* Vima: a store, a view written through, and counts run from inside one
* function around a change it makes itself.
quietly count if g == 3
quietly count if g == 3
vima: qv_store(28, 3, 3)
check 3 107
vima: qv_view(G, ., "g")
quietly count if g == 3
quietly count if g == 3
vima: G[29] = 3
check 3 108
vima:
function count_around_change(obs) {
    external G
    orvex("quietly count if g == 3")
    orvex("quietly count if g == 3")
    G[obs] = 3
    orvex("quietly count if g == 3")
    orvex("local inside = r(N)")
}
end
quietly count if g == 3
quietly count if g == 3
vima: count_around_change(30)
assert `inside' == 109
check 3 109

* Data preserved and restored: by the command, and by a program's end.
quietly count if g == 3
quietly count if g == 3
preserve
replace g = 3 if g == 4
quietly count if g == 3
quietly count if g == 3
assert r(N) == 208
restore
check 3 109
program define change_inside
    preserve
    quietly replace g = 3 if g == 4
    quietly count if g == 3
    quietly count if g == 3
    assert r(N) == 208
end
change_inside
check 3 109

* A do-file and a run file that change the data.
tempname fh
file open `fh' using change.do, write replace
file write `fh' "quietly replace g = 3 in 31" _n
file close `fh'
quietly count if g == 3
quietly count if g == 3
do change.do
check 3 110
file open `fh' using change2.do, write replace
file write `fh' "quietly replace g = 3 in 32" _n
file close `fh'
quietly count if g == 3
quietly count if g == 3
run change2.do
check 3 111

* The order, the observations, the variables and the storage type.
quietly count if g == 3 in 1/100
quietly count if g == 3 in 1/100
local before = r(N)
sort g
quietly count if g == 3 in 1/100
assert r(N) == 0
quietly count if (g == 3) & `one' in 1/100
assert r(N) == 0
quietly count if g == .
quietly count if g == .
set obs 1010
check . 10
quietly count if g == 3
quietly count if g == 3
drop if g == 3 & x > 990
quietly count if (g == 3) & `one'
local n = r(N)
check 3 `n'
generate int h = 3
quietly count if g == 3
quietly count if g == 3
drop x
check 3 `n'
quietly count if h == 3
quietly count if h == 3
order h g
check 3 `n'
quietly count if g == 3
quietly count if g == 3
recast long g
replace g = 3 in 41
quietly count if (g == 3) & `one'
local n = r(N)
check 3 `n'

* Another dataset of the same shape, read in place of this one.
quietly count if g == 3
quietly count if g == 3
save shaped, replace
quietly replace g = 3
check 3 `=_N'
use shaped, clear
check 3 `n'
