* foreach ... of varlist reads its list as every command reads a varlist.
clear
set obs 2
generate alpha = 1
generate beta = 2
generate gamma = 3
generate x1 = 4
generate x2 = 5

program define names
    local got ""
    foreach v of varlist `0' {
        local got `got' `v'
    }
    global got `got'
end

* list as typed, then the names the loop must see
local cases `" "_all|alpha beta gamma x1 x2" "*|alpha beta gamma x1 x2" "x*|x1 x2" "beta - x1|beta gamma x1" "beta-gamma x2|beta gamma x2" "al gam|alpha gamma" "x? alpha|x1 x2 alpha" "(alpha beta) gamma|alpha beta gamma" "'
foreach c of local cases {
    gettoken list want : c, parse("|")
    local want = substr("`want'", 2, .)
    names `list'
    assert "$got" == "`want'"
}

* The same lists typed directly in a do-file loop.
local got ""
foreach v of varlist _all {
    local got `got' `v'
}
assert "`got'" == "alpha beta gamma x1 x2"

* Errors are those of any varlist.
capture names nosuch
assert _rc == 111
capture names x
assert _rc == 111
capture names gamma - alpha
assert _rc == 111
capture names alpha if
assert _rc == 198
