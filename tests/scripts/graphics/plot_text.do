* the text plot: the grid, the margins and axes, coinciding points counted
* with encode, several y variables, grid lines, ranges and option checks
clear
set obs 20
gen x = _n
gen y = mod(_n * 7, 11)
label variable y "Seven times n mod 11"
plot y x
* counts of one cell: 1, 2, 10, 11 and 36 points at x = 1 ... 5
clear
set obs 60
gen x = cond(_n <= 1, 1, cond(_n <= 3, 2, cond(_n <= 13, 3, cond(_n <= 24, 4, 5))))
gen y = 5
plot y x, encode columns(30) lines(13)
plot y x, columns(30) lines(13)
* two y variables: a cell of both shows *, a variable's own repeats keep its letter
clear
set obs 4
gen x = _n
gen a = cond(_n == 4, 1, _n)
gen b = cond(_n == 2, 2, cond(_n == 4, 3, 5 - _n))
replace x = 1 in 4
plot a b x, columns(30) lines(13)
plot a b x, columns(30) lines(13) rescale
* grid lines: hlines(1) fills every row with -, vlines crosses them with +
plot a x, columns(30) lines(13) hlines(1) vlines(5)
plot a x if x > 1, columns(30) lines(13) vlines(19)
plot a x in 2/3, columns(30) lines(13) vlines(20)
* no usable x: the range -1 to 1 and an empty grid
replace x = .
plot a x, columns(30) lines(13)
* options and variable counts
replace x = _n
quietly plot a x, columns(133) lines(83)
set obs 4
foreach bad in "columns(29)" "lines(84)" "lines(12)" "columns(30) vlines(31)" "lines(13) hlines(11)" "bogus" "columns(30.5)" {
    capture noisily plot a x, `bad'
    assert _rc == 198
}
capture noisily plot a b x, encode
assert _rc == 198
capture noisily plot a
assert _rc == 102
capture noisily plot
assert _rc == 102
capture noisily plot a b a b x
assert _rc == 103
char _dta[_TStvar] x
sort x
capture noisily plot L.a x
assert _rc == 101
* with the plot setting off, plot draws the old-style twoway graph
version 7
set plot off
capture noisily plot a x
assert _rc == 0
confirm scalar r(ay)
set plot on
