* `scalar name = exp` lines of arithmetic met again in a loop, while what
* their names mean changes between passes; the plan differential test runs
* this file with the line plans and without them, and the checks here hold
* on both roads.
clear
set obs 3
generate x = _n

* A counter, and arithmetic of several scalars with numbers of each form.
scalar s = 0
scalar a = 3
scalar b = 4
forvalues i = 1/1000 {
    scalar s = s + 1
    scalar c = a * b - 2 / (a + b) + 1e3 + .5 - (-s)
}
assert scalar(s) == 1000
assert reldif(scalar(c), 3 * 4 - 2 / 7 + 1000.5 + 1000) < 1e-15

* A variable of the name, or one the name abbreviates, takes precedence
* over the scalar while it exists (its first observation), and the scalar
* is read again once it is dropped; with abbreviations off only the exact
* name does.
scalar s = 0
local seen
forvalues i = 1/6 {
    if `i' == 2 generate s = 100
    if `i' == 3 drop s
    if `i' == 4 generate sx = 50
    if `i' == 5 set varabbrev off
    scalar t = s + 1
    local seen `seen' `=scalar(t)'
}
set varabbrev on
drop sx
assert "`seen'" == "1 101 1 51 1 1"

* The scalar read dropped, made again, made a string and a missing value
* between passes; errors leave the scalar defined as it was.
scalar s = 1
local seen
forvalues i = 1/6 {
    capture scalar s = s * 2
    local seen `seen' `=_rc'
    if `i' == 1 {
        assert scalar(s) == 2
        scalar drop s
    }
    if `i' == 2 scalar s = 5
    if `i' == 3 {
        assert scalar(s) == 10
        scalar s = "text"
    }
    if `i' == 4 scalar s = .b
}
assert "`seen'" == "0 111 0 109 0 0"
assert scalar(s) == .

* The scalar defined is made on the first pass, was a string, and shares
* its name with a matrix, which it replaces.
capture scalar drop n
scalar w = "words"
matrix m = (1, 2)
scalar one = 1
forvalues i = 1/3 {
    scalar n = one + `i'
    scalar w = one * 2
    scalar m = one + 9
}
assert scalar(n) == 4 & scalar(w) == 2 & scalar(m) == 10
capture matrix list m
assert _rc == 111

* The scalar read replaced by a matrix of its name and made again; a
* system name and a quotient by zero.
scalar q = 2
local seen
forvalues i = 1/3 {
    capture scalar r = q + 1
    local seen `seen' `=_rc' `=scalar(r)'
    if `i' == 1 matrix q = (7)
    if `i' == 2 {
        matrix drop q
        scalar q = 5
    }
}
assert "`seen'" == "0 3 509 3 0 6"
scalar p = 0
forvalues i = 1/3 {
    scalar p = p + _pi
    scalar z = p / 0
}
assert reldif(scalar(p), 3 * _pi) < 1e-15 & missing(scalar(z))

* trace switched on and off by the body's lines around the scalar lines
* (a line put in place by its index runs by its plan only with trace off),
* and continue and continue, break right after a scalar line.
scalar s = 0
scalar e = 0
forvalues i = 1/4 {
    if `i' == 2 set trace on
    scalar s = s + 1
    scalar e = e + s
    if `i' == 3 set trace off
}
assert scalar(s) == 4 & scalar(e) == 10
scalar s = 0
scalar e = 0
forvalues i = 1/6 {
    scalar s = s + 1
    if mod(`i', 2) continue
    scalar e = e + 1
    if `i' == 4 continue, break
}
assert scalar(s) == 4 & scalar(e) == 2

* Names the command refuses, and lines the plan leaves to the command.
forvalues i = 1/2 {
    capture scalar 1x = 1 + 1
    assert _rc == 198
    capture scalar _n = 1 + 1
    assert _rc != 0
    scalar v = abs(-`i') + one
    scalar v2 = one + one*2
    scalar v3 = one+1
}
assert scalar(v) == 3 & scalar(v2) == 3 & scalar(v3) == 2
scalar drop _all
matrix drop _all
