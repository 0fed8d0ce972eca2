* : word splits its string into the same elements as foreach and the list
* functions: quoted words lose their quotes, and quotes around the whole
* string are removed only when they enclose a list.
clear
set obs 1
local single "a b c d"

local n : word count `single'
assert `n' == 4
local w : word 3 of `single'
assert "`w'" == "c"
local w : word 3 of "a b c d"
assert "`w'" == "c"
local n : word count "a "b c" d"
assert `n' == 3
local w : word 2 of "a "b c" d"
assert "`w'" == "b c"

* A list of quoted file names, as : dir gives it.
file open fh using "one.lst", write text replace
file close fh
file open fh using "two words.lst", write text replace
file close fh
local files : dir . files "*.lst"
local n : word count `files'
assert `n' == 2
local first : word 1 of `files'
local second : word 2 of `files'
assert "`first'" == "one.lst"
assert "`second'" == "two words.lst"
local quoted `""a.dta" "b.dta""'
local n : word count `quoted'
assert `n' == 2
local w : word 1 of `quoted'
assert "`w'" == "a.dta"

* Compound-quoted words are words of their own, not run together.
local cq `"`"a b"' `"c d"'"'
local n : word count `cq'
assert `n' == 2
local w : word 2 of `cq'
assert "`w'" == "c d"

* The same lists split by foreach and the list functions agree.
foreach L in files quoted cq {
    local i 0
    foreach e of local `L' {
        local ++i
        local w : word `i' of ``L''
        assert `"`w'"' == `"`e'"'
    }
    local size : list sizeof `L'
    local n : word count ``L''
    assert `size' == `n'
    assert `i' == `n'
}

capture local w : word 0 of x
assert _rc == 198
