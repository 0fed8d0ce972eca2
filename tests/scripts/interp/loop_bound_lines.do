* A loop body's lines run again by their index, without being read again:
* each pass must still run the text that stands at that index now. The plan
* differential test runs this file with the plans and without them.
clear
set obs 1

* A program defined again with the same layout: the loop's line stands at
* the same index of a record of the same size, but says something else.
program define lb
    local s 0
    forvalues i = 1/3 {
        local s = `s' + 1
    }
    c_local out `s'
end
lb
assert `out' == 3
program drop lb
program define lb
    local s 0
    forvalues i = 1/3 {
        local s = `s' + 2
    }
    c_local out `s'
end
lb
assert `out' == 6
lb
assert `out' == 6

* Blank and comment lines before the body's lines, a loop in the loop and a
* continue that skips the rest of some passes.
local n 0
forvalues i = 1/4 {

    * a comment
    local n = `n' + 1
    forvalues j = 1/2 {
        // another comment

        local n = `n' + 10
    }
    if `i' == 2 continue
    local n = `n' + 100
}
assert `n' == 4 + 80 + 300

* A body of more lines than the plans kept: lines whose plans were made
* again for other lines are looked up afresh (50 lines keep their own
* indexes, 150 share them).
tempname f
foreach lines in 50 150 {
    file open `f' using many.do, write replace text
    file write `f' "local t 0" _n "forvalues i = 1/3 {" _n
    forvalues k = 1/`lines' {
        file write `f' "    local t = \`t' + `k'" _n
    }
    file write `f' "}" _n "global many_t \`t'" _n
    file close `f'
    run many.do
    assert $many_t == 3 * `lines' * (`lines' + 1) / 2
}

* A body line whose reference turns into text halfway: the line takes the
* general road from then on and comes back to its plan.
local v 1
local w 0
forvalues i = 1/6 {
    if `i' == 3 local v 1.5
    if `i' == 5 local v 2
    local w = `w' + `v'
}
assert `w' == 1 + 1 + 1.5 + 1.5 + 2 + 2

* The local a planned line defines, given a longer value by a program the
* loop calls, dropped and defined again between passes.
program define setbig
    c_local s 1000000000000
end
local s 0
forvalues i = 1/6 {
    if `i' == 2 setbig
    if `i' == 4 local s
    if `i' == 5 local s 7
    local s = `s' + 1
}
assert `s' == 9
