* A program's line that copies one reference into a local (`c_local name
* `ref'', `local name `ref''), called again and again: every form the value
* takes is read as the command reads it.
global g "from the global"
program define give
    c_local out `1'
end

* Values the copy takes as they are, and values the command must read
* itself (an expression, an extended function, a quoted text, nothing, a
* reference expansion goes on from), each twice so that both calls run the
* line's kept form.
local cases `""plain" "12345678901234567" "a,b" "= 2 + 3" ": word count p q r" `""quoted""' "" "$g" "x\y""'
local want `""plain" "12345678901234567" "a,b" "5" "3" "quoted" "" "from the global" "x\y""'
local n : word count `cases'
forvalues r = 1/2 {
    forvalues k = 1/`n' {
        local arg : word `k' of `cases'
        local expect : word `k' of `want'
        local out "left over"
        give `"`arg'"'
        assert `"`out'"' == `"`expect'"'
    }
}

* Blanks around the value are not copied; a value of blanks is nothing.
program define pad
    local v "  `1'  "
    c_local out `v'
    local v "`1'  "
    c_local end `v'
end
forvalues i = 1/3 {
    pad w`i'
    assert "`out'" == "w`i'" & "`end'" == "w`i'"
}
program define blanks
    local v "   "
    c_local out `v'
end
local out "left over"
blanks
assert "`out'" == ""

* The local copied into itself, and a value as long as a block is not kept in place.
program define self
    local x `1'
    local x `x'
    c_local out `x'
end
local long : display _dup(200) "z"
forvalues i = 1/4 {
    self `i'
    assert "`out'" == "`i'"
    self `long'`i'
    assert "`out'" == "`long'`i'"
}

* A program dropped and defined again between calls runs its new lines.
forvalues i = 1/3 {
    give `i'
    assert "`out'" == "`i'"
}
program drop give
program define give
    c_local out `1'`1'
end
forvalues i = 1/3 {
    give `i'
    assert "`out'" == "`i'`i'"
}
program drop give
program define give
    local out `1'
end
local out "kept"
forvalues i = 1/3 {
    give `i'
    assert "`out'" == "kept"
}

* The program's line as the loop runs it: a call made by `by` sees its by
* context, and the next call, not made by it, none.
program define byprog, byable(recall)
    c_local seen `_byvars'
end
clear
set obs 4
generate g = ceil(_n / 2)
local seen "left over"
bysort g: byprog
assert "`seen'" == "g"
forvalues i = 1/2 {
    byprog
    assert "`seen'" == ""
}
