* A program's end drops every variable named with one of its temporary
* names, however the variable came by the name, so the next call of the
* same program can use the same names again.
clear
set obs 3
generate keep = _n

program define renamer
    tempvar r
    generate work = 1
    rename work `r'
    confirm variable `r'
end
program define encoder
    tempvar r
    generate str3 s = "a"
    encode s, generate(`r')
    drop s
    confirm numeric variable `r'
end
program define outer
    tempvar mine
    generate `mine' = 2
    renamer
    * the callee's variable is gone, the caller's own is still there
    confirm variable `mine'
    global outer_var `mine'
end

foreach p in renamer encoder outer {
    `p'
    `p'
    describe, short
    assert r(k) == 1
    confirm variable keep
}
capture confirm variable $outer_var
assert _rc == 111
