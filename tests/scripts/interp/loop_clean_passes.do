* A forvalues loop counting by one whose body lines only set macros or
* scalars runs the passes after its first clean one on a road of its own
* (its value's next digits, the loop local and each line by its plan); each
* way such a run ends gives what the line-by-line road gives. The plan
* differential test runs this file with the plans and without them.
clear
set obs 1

* The loop value at every length from one digit to five, across each run
* of nines, read back by an arithmetic line and copied by another.
local s 0
forvalues i = 1/10099 {
    local s = `s' + `i'
    local last `i'
}
assert `s' == 10099 * 10100 / 2
assert "`last'" == "10099" & "`i'" == ""

* Counters whose own digits roll over, up to the last value kept as digits
* (999,999,999) and past it.
foreach start in 7 97 997 9997 99999997 999999997 {
    local c `start'
    forvalues i = 1/4 {
        local c = `c' + 1
    }
    assert "`c'" == "`=`start' + 4'"
}

* Runs of clean passes that end where the loop value's text grows a
* digit, at the loop's last value (whole or not) and at 999,999,999, in
* bodies that never read the loop local: each range gives its count of
* passes, to a local and to a scalar.
foreach range in 0/0 5/5 0/9 1/9 1/10 8/11 1/99.5 0/100 98/101 999999990/999999999 999999990/1000000002 {
    local from = substr("`range'", 1, strpos("`range'", "/") - 1)
    local to = substr("`range'", strpos("`range'", "/") + 1, .)
    local s 0
    scalar z = 0
    forvalues i = `range' {
        local s = `s' + 1
    }
    forvalues i = `range' {
        scalar z = z + 1
    }
    assert `s' == floor(`to') - `from' + 1 & scalar(z) == `s' & "`i'" == ""
}

* Loop values past 999,999,999, whose text is made the general way.
local s 0
forvalues i = 999999995/1000000004 {
    local s = `s' + 1
    local last `i'
}
assert `s' == 10 & "`last'" == "1000000004"

* A scalar line and local lines in one body, in a loop inside a loop: the
* inner loop's run begins again on each outer pass.
scalar t = 0
local u 0
forvalues j = 1/3 {
    local v 0
    forvalues i = 1/700 {
        scalar t = t + 2
        local u = `u' + 3
        local v = `v' + 1
    }
    assert `v' == 700
}
assert scalar(t) == 4200 & `u' == 6300

* A line that stops running by its plan many passes into the run (its text
* outgrows what the plan copies) and then fails: the loop stops at that
* pass, the line after it not run, and the loop local is gone.
local w x
capture noisily forvalues i = 1/40 {
    local w `w'`w'
    local p `i'
}
local n : length local w
assert _rc == 920 & `n' == 131072 & `p' == 17 & "`i'" == ""

* A body that never reads its loop local, from one digit to five: a line
* whose value outgrows its block part way (the loop local is found again
* on the pass after), then a line that stops running by its plan when the
* value it reads is missing, and takes the line-by-line road from there.
local k 0
local g 1
forvalues i = 1/12345 {
    local k = `k' + 1
    local g = `g' * 3
}
assert `k' == 12345 & "`g'" == "." & "`i'" == ""
local k 0
local c 0
forvalues i = 1/10500 {
    local k = `k' + 1
    local c = `c' + 1
    local d = 1 / (`c' - 9990)
    local e = `d' + 0
}
assert `k' == 10500 & `c' == 10500 & "`e'" == "`=1 / 510'" & "`i'" == ""

* An empty body: the loop local is gone after the last pass.
forvalues i = 1/5000 {
}
assert "`i'" == ""

* A line's own numbers are worked out once where they stand together
* (2 * 3, -(1), 10 / 4, a division by zero); each line gives what the
* evaluator gives for the same text, which the quietly prefix reads afresh.
local a 1
local r 1
local b 2
local q 2
local c 3
local d 3
forvalues i = 1/6 {
    local a = `a' * 2 - 3 * -1 + 10 / 4 - (2 - 7)
    quietly local r = `r' * 2 - 3 * -1 + 10 / 4 - (2 - 7)
    local b = -(`b' - 2 * 2) * (0.1 + 0.2) + `i' / (0.5 + 0.5)
    quietly local q = -(`q' - 2 * 2) * (0.1 + 0.2) + `i' / (0.5 + 0.5)
    local c = `c' + 1 / (2 - 2)
    quietly local d = `d' + 1 / (2 - 2)
}
assert "`a'" == "`r'" & "`b'" == "`q'" & "`c'" == "`d'" & "`c'" == "."
