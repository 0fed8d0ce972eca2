* foreach loops nested in loops and programs keep no scratch block while
* their bodies run: macro expansion, extended functions and coefficient
* references work at any depth the loop counter allows.
clear
set obs 1
local s
foreach a in 1 {
    foreach b in 2 {
        foreach c in 3 {
            foreach d in 4 {
                foreach e in 5 {
                    foreach f in 6 {
                        local s "`s'`=`a'+`b'+`c'+`d'+`e'+`f''"
                        local n : word count `a' `b' `c' `d' `e' `f'
                    }
                }
            }
        }
    }
}
assert "`s'" == "21"
assert `n' == 6

* A program with a loop of its own, called from a loop after an estimation
* command, reads the coefficients through computed forms.
program define coefs
    local b
    foreach v of local 0 {
        local b "`b' `=strofreal(_b[`v'], "%9.4f")'"
    }
    c_local coefs "`b'"
end
set obs 5
generate double x = _n
generate double y = 2*x + 1
local out
foreach q in 1 2 {
    quietly _regress y x
    coefs x _cons
    local out "`out'|`coefs'"
}
assert "`out'" == "| 2.0000 1.0000| 2.0000 1.0000"

* A failing body still ends the loop with its code, and the loop after it runs.
capture noisily foreach a in 1 2 {
    foreach b in 3 4 {
        error 459
    }
}
assert _rc == 459
local k 0
foreach a in 1 2 3 {
    local k = `k' + `a'
}
assert `k' == 6
