* Macro arithmetic in a loop, timed inside the program:
*   build/orvex -q -b do bench/macro_loop.do   (figures in macro_loop.log)
* Timer 1: a million passes of local s = `s' + 1 (the loop line, macro
* expansion, the =exp form and the local assignment); timer 2: the same
* with a multiplication and a parenthesised sum, so that two shapes of
* expression text alternate.
timer clear
local s = 0
timer on 1
forvalues i = 1/1000000 {
    local s = `s' + 1
}
timer off 1
assert `s' == 1000000
local t = 0
timer on 2
forvalues i = 1/500000 {
    local t = `t' + 2 * 3
    local t = (`t' - 5) / 1
}
timer off 2
assert `t' == 500000
timer list
