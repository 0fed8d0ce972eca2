* Patterns whose repetitions can split the same bytes in very many ways (the
* work of trying them one after another doubles with each byte) answer at
* once, with the match and groups of the usual order, through every user of
* the regular expressions.
set obs 3
local x40 : display _dup(40) "x"
assert !regexm("`x40'", "(x+x+)+y")
assert regexm("`x40'y", "(x+x+)+y")
assert regexs(0) == "`x40'y" & regexs(1) == "`x40'"
assert regexm("`x40'", "(x+x+)+y|(x)")
assert regexs(0) == "x" & regexs(2) == "x"
assert regexr("`x40'!", "(x|xx)+(y|$)", "-") == "`x40'!"
assert regexr("ab `x40'", "(x+x+)+$", "z") == "ab z"
generate str60 s = "`x40'" + cond(_n == 2, "y", "")
count if regexm(s, "(x+x+)+y")
assert r(N) == 1
local hit : regexmatch "`x40'" "(x+x+)+y"
assert `hit' == 0
vima:
function ck(got, want) {
    if (eltype(got) != eltype(want) | rows(got) != rows(want) | cols(got) != cols(want)) exit(9)
    if (got != want) exit(9)
}
x40 = 40 * "x"
ck(regexm(x40, "(x+x+)+y"), 0)
ck(regexm(x40 + "y", "^(x|xx)+y$"), 1)
ck(regexs(1), "x")
ck(regexm((200 * "w" \ "a b!"), "([a-z]+ ?)+!"), (0 \ 1))
ck(regexs(), ("a b!", "b"))
ck(regexr(x40 + "!", "(x+x+)+y", "-"), x40 + "!")
end
