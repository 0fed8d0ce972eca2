* Control flow: if and else, while, forvalues, foreach, continue and braced
* blocks, in a do-file (typed loops) and inside programs.

* if and else, single-line and braced; nested braces in skipped blocks.
if 1 local a = 5
if ("`a'" != "5") error 9
if 0 local a = 6
else local a = 7
if ("`a'" != "7") error 9
if 0 {
    local b wrong
    if 1 {
        local b wrong too
    }
    forvalues i = 1/3 {
        local b wrong again
    }
}
else {
    local b right
}
if ("`b'" != "right") error 9
if 1 {
    local c first
}
else {
    local c second
}
if ("`c'" != "first") error 9
{
    local d in braces
}
if ("`d'" != "in braces") error 9

* A failing command skips the rest of its block; the block returns its code.
capture {
    local e before
    error 3
    local e after
}
if (_rc != 3 | "`e'" != "before") error 9

* forvalues ranges, and the loop local afterwards.
local r1 1/3
local w1 1 2 3
local r2 10(-3)1
local w2 10 7 4 1
local r3 1 3 to 9
local w3 1 3 5 7 9
local r4 1 3 : 9
local w4 1 3 5 7 9
local r5 0.5(0.25)1
local w5 .5 .75 1
local r6 1/0
local w6
local r7 -2/0
local w7 -2 -1 0
forvalues c = 1/7 {
    local seq
    forvalues i = `r`c'' {
        local seq `seq' `i'
    }
    if ("`seq'" != "`w`c''") error 9
    if ("`i'" != "") error 9
}

* foreach forms.
foreach x in a "b c" `"d "e""' {
    local got `got'|`x'
}
if (`"`got'"' != `"|a|b c|d "e""') error 9
local lst p q r
foreach w of local lst {
    local g2 `g2'`w'
}
if ("`g2'" != "pqr") error 9
global GL u v
foreach w of global GL {
    local g3 `g3'`w'
}
if ("`g3'" != "uv") error 9
foreach w of numlist 1/3 5 {
    local g4 `g4'`w'
}
if ("`g4'" != "1235") error 9
foreach w of any x y {
    local g5 `g5'`w'
}
if ("`g5'" != "xy") error 9
foreach w of newlist n1 n2 {
    local g6 `g6'`w'
}
if ("`g6'" != "n1n2") error 9
* A list redefined in the body goes on at the same offset of the new text.
local lst aa bb cc
foreach w of local lst {
    local seen `seen' `w'
    local lst aa XX YY
}
if ("`seen'" != "aa XX YY") error 9
* ferest() is the rest of the list.
foreach w in one two three {
    local rest`w' "`ferest()'"
}
if ("`restone'" != "two three" | "`restthree'" != "") error 9

* continue, continue with break, while.
forvalues i = 1/3 {
    forvalues j = 1/3 {
        if `j' == 2 continue, break
        local pairs `pairs' `i'`j'
    }
}
if ("`pairs'" != "11 21 31") error 9
local k = 0
while `k' < 5 {
    local k = `k' + 1
    if `k' == 2 continue
    local ks `ks'`k'
}
if ("`ks'" != "1345") error 9
local k = 0
while 1 {
    local k = `k' + 1
    if `k' >= 4 continue, break
}
if (`k' != 4) error 9

* Inside a program: loops re-read their lines; exit in a block ends the program.
program define looper
    local total = 0
    foreach v in 1 2 3 {
        forvalues w = 1/`v' {
            local total = `total' + `w'
        }
    }
    local n = 0
    while `n' < 3 {
        local n = `n' + 1
    }
    c_local total `total'
    c_local n `n'
    if 1 {
        c_local before yes
        exit
        c_local after yes
    }
    c_local end yes
end
looper
if ("`total'" != "10" | "`n'" != "3" | "`before'" != "yes") error 9
if ("`after'" != "" | "`end'" != "") error 9

* Errors, each with its code.
capture if 1 else display 1
if (_rc != 198) error 9
capture if 1
if (_rc != 100) error 9
capture continue
if (_rc != 119) error 9
capture forvalues i = 1(0)3 {
}
if (_rc != 198) error 9
capture forvalues i = 1/x {
}
if (_rc != 198) error 9
capture foreach x of nothing a {
}
if (_rc != 198) error 9
* Code after the open brace is refused before the body is read.
capture noisily forvalues i = 1/2 { local z 1
if (_rc != 198) error 9
* A loop word that comes out of a macro is refused outside programs.
local mac forvalues
capture noisily `mac' i = 1/2 {
if (_rc != 198) error 9

* The old forms below version 8: no single-line if; commands may share the
* lines of the braces.
version 7
if 1 { local old1 yes }
if "`old1'" != "yes" { error 9 }
if 0 { local old2 wrong }
if "`old2'" != "" { error 9 }
forvalues i = 1/3 { local old3 `old3'`i' }
if "`old3'" != "123" { error 9 }
foreach w in x y { local old4 `old4'`w' }
if "`old4'" != "xy" { error 9 }
if 1 {
    local old5 a }
if "`old5'" != "a" { error 9 }
capture if 1 local old6 b
if _rc != 100 { error 9 }
version 12.1
