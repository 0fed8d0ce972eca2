* Lines a loop runs again and again give on every pass what they give when
* read in full. A line `local name = exp' of arithmetic on locals is
* compared with the same line read in full (under quietly): numbers of
* every form, values that stop being numbers and become numbers again,
* missing results, other versions. Lines without references, and lines
* whose references follow the command word, run commands that read their
* arguments in every way, abbreviated, with the command word run into its
* arguments or into a reference, and under another version.
clear
set obs 1
program define twice
    args a b
    local s = 1
    local g = 1
    forvalues i = 1/`a' {
        local s = `s' * `b' - `i'
        quietly local g = `g' * `b' - `i'
        assert "`s'" == "`g'"
    }
    c_local last `s'
end

* Counting: whole numbers, then past 10^9 and 10^15 (other text forms).
local s = 0
local g = 0
forvalues i = 1/2000 {
    local s = `s' + 1
    quietly local g = `g' + 1
    assert "`s'" == "`g'"
}
assert `s' == 2000
twice 40 3
local first `last'
quietly twice 40 3
assert "`last'" == "`first'"
twice 60 -2

* Fractions, negative values (the sign changes the expression's shape), a
* value that is a sum, division by zero and the missing value after it.
foreach start in 0.5 -3 7 1e3 .25 {
    local s = `start'
    local g = `start'
    forvalues i = 1/30 {
        local s = (`s' - 2) / 3 + `i' * .1
        quietly local g = (`g' - 2) / 3 + `i' * .1
        assert "`s'" == "`g'"
        local t = `s'*`i'-`s'
        quietly local u = `g'*`i'-`g'
        assert "`t'" == "`u'"
    }
}
local z = 0
forvalues i = 1/3 {
    local d = 4 / `z'
    local e = `d' + 1
    assert "`d'" == "." & "`e'" == "."
}

* Values that are not one number: empty, text, a sum, blanks around a
* number; and references that run into the text beside them.
local n = 5
local w 2 + 3
local sp " 4"
foreach v in "" "abc" "1e" "0x10" {
    local x `v'
    capture local y = `x' + 1
    quietly capture local q = `x' + 1
    assert "`y'" == "`q'"
}
forvalues i = 1/3 {
    local a = `w' * 2
    local b = `sp' + 1
    local c = `n'0 + 1
    local d = 1`n' + 1
    local e = `n'e2 + 1
    local f = `n'`n' + 1
    assert `a' == 8 & `b' == 5 & `c' == 10 * `n' + 1 & `d' == 11 + `n'
    assert `e' == 100 * `n' + 1 & `f' == 11 * `n' + 1
    local n = `n' + 1
}

* The value changes from a number to text and back within one loop.
local v = 1
forvalues i = 1/6 {
    if mod(`i', 3) == 0 local v "x"
    capture local r = `v' + `i'
    if mod(`i', 3) == 0 {
        assert _rc != 0 | "`r'" == ""
        local v = `i'
    }
    else assert `r' == `v' + `i'
}

* Globals, extended forms and the evaluated forms are read by expansion.
global G = 10
local k = 1
forvalues i = 1/3 {
    local h = $G + `k' + `=`i'*2'
    assert `h' == 10 + `k' + 2 * `i'
    local k = `k' + `i'
}

* A line below version 8 keeps the text rules of its version.
program define old7
    version 7
    local s = 123456789
    forvalues i = 1/3 {
        local s = `s' * 10
    }
    c_local old `s'
end
old7
local s = 123456789
forvalues i = 1/3 {
    local s = `s' * 10
}
version 7: local s7 = 123456789000
assert "`old'" == "`s7'"
assert "`s'" == "123456789000"

* The same line in two programs reads each program's own locals.
program define addk
    args k
    local s = `k'
    forvalues i = 1/5 {
        local s = `s' + `k'
    }
    c_local out`k' `s'
end
addk 2
addk 7
assert `out2' == 12 & `out7' == 42

* Lines without references: the same text is read each pass, and each
* command reads its arguments from the line itself.
scalar s = 0
scalar t = 0
generate double x = 0
matrix m = (0)
forvalues i = 1/50 {
    scalar s = s + 1
    sca t = t + 2
    quietly replace x = x + 3
    matrix m = m + (1)
    if scalar(s) > 40 scalar t = t + 100
    else scalar t = t - 1
    capture confirm scalar nosuch
    if _rc == 0 error 9
    quietly count if x > 0
    assert r(N) == 1
    display(scalar(s))
}
assert scalar(s) == 50 & scalar(t) == 50 * 2 - 40 + 10 * 100
assert x[1] == 150 & m[1, 1] == 50

* A word that names another command under another version: the same line
* under version 7 and under the version in force, where no command takes it.
program define est7
    version 7
    forvalues i = 1/2 {
        estimates clear
    }
end
program define estnow
    forvalues i = 1/2 {
        estimates clear
    }
end
est7
capture estnow
assert _rc == 199
est7
capture estnow
assert _rc == 199

* A line that stops and starts being valid: the command's own errors come
* on the passes where it fails.
local bad 0
forvalues i = 1/6 {
    if mod(`i', 2) == 0 generate y = `i'
    capture generate y = 1
    if _rc != 110 local bad = `bad' + 1
    capture drop y
}
assert `bad' == 3

* A reference that runs into the command word makes another command of the
* line from one pass to the next.
generate v = 1
local w i
forvalues i = 1/3 {
    if `i' == 3 local w rop
    d`w' v
}
capture confirm variable v
assert _rc == 111
