* Positional arguments of programs called again and again: each call sees
* exactly its own arguments, whatever the call before it had or did.
set obs 1
program define keep1
    c_local got `1'
    c_local all `0'
end
program define keep2
    c_local a1 `1'
    c_local a2 `2'
    c_local n `"`0'"'
end

* The same program called with values that grow by a digit now and then.
forvalues i = 1/1200 {
    keep1 `i'
    assert "`got'" == "`i'" & "`all'" == "`i'"
}

* Fewer arguments than the call before, then more, then none.
foreach args in "x y" "x" "p q" "" "long_word y" "a b" {
    keep2 `args'
    local want2 : word 2 of `args'
    local want1 : word 1 of `args'
    assert "`a1'" == "`want1'" & "`a2'" == "`want2'" & `"`n'"' == `"`args'"'
}
forvalues i = 1/30 {
    if mod(`i', 3) == 0 keep2 `i'
    else keep2 `i' z`i'
    assert "`a1'" == "`i'"
    if mod(`i', 3) == 0 assert "`a2'" == ""
    else assert "`a2'" == "z`i'"
}

* Long arguments (their blocks are not kept) beside short ones.
local long : display _dup(150) "a"
forvalues i = 1/3 {
    keep2 `long'`i' s`i'
    assert "`a1'" == "`long'`i'" & "`a2'" == "s`i'"
    keep2 s`i' `long'
    assert "`a1'" == "s`i'" & "`a2'" == "`long'"
}

* An empty quoted argument exists; `*' and the tenth argument.
program define many
    c_local star `*'
    c_local nine `9'
    c_local ten `10'
    c_local has1 = "`1'" == ""
end
forvalues r = 1/3 {
    many a b c d e f g h i`r'
    assert "`star'" == "a b c d e f g h i`r'" & "`nine'" == "i`r'" & "`ten'" == ""
    many a b c d e f g h i j`r'
    assert "`nine'" == "i" & "`ten'" == "j`r'"
    many ""
    assert `has1' == 1 & "`nine'" == ""
}

* A program that makes and shifts its own locals: nothing of one call
* reaches the next.
program define own
    c_local seen `x'|`2'
    local x `1'
    macro shift
    c_local after `1'
end
forvalues i = 1/5 {
    own `i' s`i'
    assert "`seen'" == "|s`i'" & "`after'" == "s`i'"
    own `i'
    assert "`seen'" == "|" & "`after'" == ""
}

* Recursion: every level has arguments of its own.
program define down
    if `1' > 0 {
        local next = `1' - 1
        down `next' `2'x
        c_local trail `1'`trail'
    }
    else c_local trail `2'
end
forvalues r = 1/3 {
    down 4 r`r'
    assert "`trail'" == "4321r`r'xxxx"
}

* A call that fails half way, caught; one that leaves by exit.
program define halfway
    c_local first `1'
    if "`2'" == "fail" error 198
    if "`2'" == "leave" exit
    c_local second `2'
end
forvalues i = 1/4 {
    local second
    capture halfway `i' fail
    assert _rc == 198 & "`first'" == "`i'" & "`second'" == ""
    halfway `i' leave
    assert "`first'" == "`i'" & "`second'" == ""
    halfway `i' ok
    assert "`first'" == "`i'" & "`second'" == "ok"
}

* A program dropped and defined again between calls.
program define twice
    forvalues i = 1/3 {
        keep2 `i' b`i'
        c_local a2 `a2'
    }
end
twice
assert "`a2'" == "b3"
program drop keep2
program define keep2
    c_local a1 `2'
    c_local a2 `1'
end
twice
assert "`a2'" == "3"
keep2 x y
assert "`a1'" == "y" & "`a2'" == "x"
program drop keep2
program define keep2
    c_local a1 `1'
    c_local a2 `2'
end

* A do-file with arguments at the same level as the calls.
tempname dofile
file open `dofile' using args.do, write replace
file write `dofile' "c_local fromdo \`1'/\`2'" _n
file close `dofile'
forvalues i = 1/3 {
    keep2 `i' k
    do args.do d`i'
    assert "`fromdo'" == "d`i'/"
    keep2 `i' k
    assert "`a1'" == "`i'" & "`a2'" == "k"
}

* The arguments show in `macro dir' during a call and not after it.
program define listing
    macro dir
end
program define count_args
    tempname fh
    local inside 0
    local after 0
    local part inside
    file open `fh' using dir.log, read text
    file read `fh' line
    while r(eof) == 0 {
        if `"`line'"' == "-- after" local part after
        if substr(`"`line'"', 1, 3) == "_1:" | substr(`"`line'"', 1, 3) == "_0:" local `part' = ``part'' + 1
        file read `fh' line
    }
    file close `fh'
    c_local inside `inside'
    c_local after `after'
end
quietly log using dir.log, text replace
listing one two
listing three
display "-- after"
macro dir
quietly log close
count_args
assert `inside' == 4 & `after' == 0

* The arguments kept for the next call at a level count for nothing in
* `memory' once the call has ended (the caller's own locals the same).
program define keepm
    c_local got `1'
end
scalar m0 = 0
scalar m1 = 0
local got aaaaaaaaaa
quietly memory
scalar m0 = r(other_a)
keepm bbbbbbbbbb two three
quietly memory
scalar m1 = r(other_a)
assert m0 == m1 & "`got'" == "bbbbbbbbbb"
scalar drop m0 m1
