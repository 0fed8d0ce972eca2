* _byobs: update commands run observation by observation, so each one sees
* what was just stored at the previous observation.

clear
set obs 6
generate x = _n
generate y = 0
generate z = 0

* A running sum, and a second command that reads the first one's new value.
_byobs {
    update y = cond(_n == 1, x, y[_n-1] + x)
    * comment lines and empty lines are skipped

    update z = y * 2
}
assert y == sum(x)
assert z == 2 * y

* A command's own if leaves the variable alone where it is false; missval
* replaces missing results; the group's if and in limit the observations.
replace y = -1
_byobs {
    update y = 100 if x > 3
    update z = . , missval(7)
} if x != 5 in 2/6
assert y == -1 in 1/3
assert y == 100 if x == 4 | x == 6
assert y == -1 in 5
assert z == 7 if inlist(_n, 2, 3, 4, 6)
assert z == 2 * sum(x) in 1
assert z == 2 * 15 in 5

* Macros in the group's lines are expanded.
local step 3
_byobs {
update y = `step' * x
}
assert y == 3 * x

* An empty group runs nothing.
_byobs {
}

* Inside a false if block, the group is skipped whole.
if 0 {
    _byobs {
        update y = 0
    }
}
assert y == 3 * x

* Errors: each leaves the interpreter after the group's closing line.
capture noisily _byobs
assert _rc == 198
capture noisily _byobs {
    generate q = 1
}
assert _rc == 198
capture noisily _byobs {
    update nosuchvar = 1
}
assert _rc == 110
capture noisily _byobs {
    update y 1
}
assert _rc == 198
capture noisily _byobs {
    update y = 1
} garbage
assert _rc == 198
assert y == 3 * x
capture noisily _byobs {
    score y = nosuchmatrix
}
assert _rc == 111

* Changing a sort key cuts the sort order there.
sort x y
_byobs {
    update y = -x
}
capture by x y: count
assert _rc == 5
by x: assert _N == 1
