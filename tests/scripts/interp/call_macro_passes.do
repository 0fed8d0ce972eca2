* A loop whose pass calls a program that only copies its argument into the
* caller's local runs its next passes without the block tests of a pass that
* ran a command; whatever else a call or a line of the pass does is seen by
* the loop at once.
program define bump
    c_local s `1'
end

* Calls alone; a nested call of such a program is one too.
program define twice
    bump `1'
    c_local s `s'`s'
end
forvalues i = 1/300 {
    bump `i'
}
assert "`s'" == "300"
foreach w in a bb ccc {
    twice `w'
    assert "`s'" == "`w'`w'"
}

* A call now and then that runs a command, a trace turned on and off, and a
* program redefined by a program the loop calls: each takes effect at once.
program define maybe
    if `1' == 5 c_local s = 2 * `1'
    else c_local s `1'
end
program define renew
    program drop bump
    run newbump
end
forvalues i = 1/8 {
    maybe `i'
    if `i' == 5 assert "`s'" == "10"
    else assert "`s'" == "`i'"
}
forvalues i = 1/6 {
    bump `i'
    if `i' <= 3 assert "`s'" == "`i'"
    else assert "`s'" == "`i'x"
    if `i' == 3 renew
}
program drop bump
program define bump
    c_local s `1'
end
forvalues i = 1/4 {
    bump `i'
    if `i' == 2 set trace on
    if `i' == 3 set trace off
}
assert "`s'" == "4"
* A call that turns trace on shows the next pass's lines.
program define step
    if `1' == 2 set trace on
    c_local s `1'
end
forvalues i = 1/3 {
    step `i'
}
set trace off

* A program the first call loads from its ado-file.
forvalues i = 1/3 {
    autobump `i'
    assert "`s'" == "`i'"
}

* An r-class program of one such line leaves r() as any r-class program
* leaves it; one with sortpreserve puts the order back.
program define rbump, rclass
    c_local s `1'
end
clear
set obs 5
generate x = 6 - _n
quietly count if x > 2
local before = r(N)
forvalues i = 1/3 {
    rbump `i'
    local after`i' = r(N)
}
display "`before' `after1' `after2' `after3'"
program define sbump, sortpreserve
    c_local s `1'
end
sort x
forvalues i = 1/3 {
    sbump `i'
}
assert x[1] == 1 & "`s'" == "3"

* Counts of an int variable, which keep a copy of its column while the data
* stand, beside such calls, and data changed in the same pass.
generate int g = mod(_n, 2)
forvalues i = 1/4 {
    quietly count if g == 1
    local n`i' = r(N)
    bump `i'
    if `i' == 2 quietly replace g = 1 in 2
}
assert `n1' == 3 & `n2' == 3 & `n3' == 4 & `n4' == 4
quietly memory
