* tabulate of two grouping variables with summarize() over enough
* observations to be read and summed on several threads prints exactly the
* table of the pass in order (forced here by an if condition that keeps
* every observation): responses and grouping values missing, values first
* met late, and the tables that are summed in order all the same
clear
set obs 600000
generate byte a = mod(_n * 31, 7) + 1
generate int b = mod(floor(_n / 7) * 13, 5) - 2
replace a = 9 in 300001
replace b = 30000 in 600000
replace a = . in 5/9
replace b = .a in 100/120
generate double y = 100 * sin(_n) + a / 1000 + 1e6
replace y = . in 400000/400010
program same_table
    args rows cols opts
    quietly log using fast, text replace
    capture noisily tabulate `rows' `cols', summarize(y) `opts'
    local rc = _rc
    quietly log close
    quietly log using slow, text replace
    capture noisily tabulate `rows' `cols' if 1, summarize(y) `opts'
    assert _rc == `rc'
    quietly log close
    checksum fast.log
    local fast = r(checksum)
    local len = r(filelen)
    checksum slow.log
    assert r(checksum) == `fast' & r(filelen) == `len'
    assert `len' > 200 | `rc' != 0
end
same_table a b
same_table b a "means freq"
* kept missing grouping values and a response with a non-integer grouping
* variable are summed in order
same_table a b missing
generate double h = b + 0.5
same_table a h
* more cells than a table takes
generate int g = mod(_n, 100)
same_table g b
assert _rc == 134
