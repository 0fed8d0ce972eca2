* Fast paths of loop lines, each checked at its edges against what the
* general path gives (one observation, so that assert checks).
*
* A running program's block reads a lone close brace by a short path at the
* line where it met one last; every other line, and a close brace with code
* after it, takes the general path. The blocks below end in every way the
* short path must tell apart.
clear
set obs 1

* Three nested loops: three close braces, met in turn.
local n 0
forvalues i = 1/3 {
    forvalues j = 1/4 {
        forvalues k = 1/5 {
            local ++n
        }
        local n = `n' + 100
    }
}
assert `n' == 3 * 4 * 5 + 3 * 4 * 100

* Close braces indented, followed by blanks, and after blank lines and
* comments; a braced if inside the loop closes on every other pass.
local seen
forvalues i = 1/4 {
    if mod(`i', 2) {
        local seen `seen' odd`i'
      }   

    * a comment line before the brace

}
assert "`seen'" == "odd1 odd3"

* continue skips the rest of the body to its brace; continue, break ends
* the loop there.
local seen
forvalues i = 1/6 {
    if `i' == 2 continue
    if `i' == 5 continue, break
    local seen `seen' `i'
}
assert "`seen'" == "1 3 4"

* A while loop and a foreach loop in one program.
program define walk
    local m 0
    while `m' < 7 {
        local m = `m' + 2
    }
    local w
    foreach v in a b c {
        local w `w'`v'
    }
    c_local walked `m' `w'
end
walk
assert "`walked'" == "8 abc"

* The same program defined again with other lines at the same places: the
* line where a brace stood before now holds a command.
program drop walk
program define walk
    local m 0
    forvalues i = 1/2 {
        local m = `m' + `i'
    }
    c_local walked `m'
end
walk
program drop walk
program define walk
    local m 0
    forvalues i = 1/2 {
        local m = `m' + `i'
        local m = `m' * 10
    }
    c_local walked `m'
end
walk
assert "`walked'" == "120"
program drop walk

* A close brace with code after it is refused on every pass, also after a
* lone brace was met at that line.
program define follow
    forvalues i = 1/2 {
        local x `i'
    }
    forvalues i = 1/2 {
        local x `i'
    } local y 1
end
capture follow
assert _rc == 198
program drop follow

* An error in the body skips the rest of the block; the loop ends with it.
local seen
capture noisily forvalues i = 1/3 {
    local seen `seen' `i'
    if `i' == 2 error 459
    local seen `seen' after`i'
}
assert _rc == 459
assert "`seen'" == "1 after1 2"

* The stored value of local name = exp and local name text is the whole
* text: numbers, big and small, missing values, strings, quoted and blank
* texts, and a macro changing inside the loop.
local c1 "= 12345678 + 1"
local w1 "12345679"
local c2 "= -1/3"
local w2 "-.3333333333333333"
local c3 "= 1e300*1e300"
local w3 "."
local c4 "= 2^53 + 1"
local w4 "9007199254740992"
local c5 "= .z"
local w5 ".z"
local c6 `"= "abc" + "de""'
local w6 "abcde"
local c7 "= 1 > 0"
local w7 "1"
local c8 "  padded text   "
local w8 "padded text"
local c9 `""quoted  text""'
local w9 "quoted  text"
local c10 `"`"a "b" c"'"'
local w10 `"a "b" c"'
forvalues k = 1/10 {
    local got `c`k''
    assert `"`got'"' == `"`w`k''"'
    assert length(`"`got'"') == length(`"`w`k''"')
}
local s = 1
forvalues i = 1/40 {
    local s = `s' * 3
    local t = "`s'"
    assert length("`t'") == length(string(3^`i', "%18.0g"))
}
assert "`s'" == "1.21576654590e+19"
local v = 0
forvalues i = 1/12 {
    local v = `v' - 0.25
}
assert "`v'" == "-3"

* A plain local reference keeps the object it found while nothing was made,
* dropped or renamed: the local set again, dropped, set on a program's level
* under the same name, and moved by macro shift, between references.
local seen
local a 1
forvalues i = 1/4 {
    local seen `seen' `a'
    if `i' == 1 local a = `a' + 1
    if `i' == 2 local a
    if `i' == 3 local a "three"
}
assert "`seen'" == "1 2 three"
program define inner2
    local a inner
    c_local got `a'
end
local a outer
local seen
forvalues i = 1/2 {
    inner2
    local seen `seen' `a' `got'
}
assert "`seen'" == "outer inner outer inner"
program drop inner2
program define shifter
    local seen
    forvalues i = 1/3 {
        local seen `seen' `1'
        macro shift
    }
    c_local shifted `seen'
end
shifter a b c
assert "`shifted'" == "a b c"
program drop shifter
