* syntax, tokenize and _return inside programs; the do-file checks itself.
program define expect
    args got want
    if `"`got'"' != `"`want'"' {
        display `"got [`got'], expected [`want']"'
        exit 9
    }
end

program define opts
    syntax anything(name=what) [if] [, Detail Level(cilevel) noCONstant Reps(integer 50) *]
    foreach l in what if detail level constant reps options {
        c_local `l' `"``l''"'
    }
end
opts a b
expect "`what'" "a b"
expect "`if'" ""
expect "`detail'" ""
expect "`level'" "95"
expect "`constant'" ""
expect "`reps'" "50"
expect "`options'" ""
opts a b if 1, det l(90) nocons reps(7) extra(x (y)) more
expect "`what'" "a b"
expect "`if'" "if 1"
expect "`detail'" "detail"
expect "`level'" "90"
expect "`constant'" "noconstant"
expect "`reps'" "7"
expect "`options'" "extra(x (y)) more"
capture opts
expect `=_rc' 100
capture opts a if
expect `=_rc' 198

* A required option, a name that is a local macro name, and a bad description.
program define needs
    syntax name(local) , Size(integer)
    c_local got "`namelist' `size'"
end
needs 1x, s(3)
expect "`got'" "1x 3"
capture needs 1x
expect `=_rc' 198
program define baddesc
    syntax [, a [b]]
end
capture baddesc
expect `=_rc' 197

* tokenize inside a program works on the program's own locals.
program define tok
    tokenize `"`0'"'
    c_local first "`1'"
    c_local third "`3'"
end
tok x "y z" w
expect "`first'" "x"
expect "`third'" "w"

* A set held under a temporary name ends with the program; others stay.
program define holder
    tempname h
    _return hold `h'
    c_local tmp `h'
    _return hold kept
end
holder
capture _return restore `tmp'
expect `=_rc' 111
_return restore kept
capture _return restore kept
expect `=_rc' 111
