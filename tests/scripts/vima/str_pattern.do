* Pattern, token and substitution built-ins: regular expressions and their
* subexpressions, wildcard matching, tokens() and the substitutions.
vima:
function ck(got, want) {
    if (eltype(got) != eltype(want) | rows(got) != rows(want) | cols(got) != cols(want)) exit(9)
    if (got != want) exit(9)
}
ck(regexm("abc", "b(c)"), 1)
ck(regexs(1), "c")
ck(regexs(0), "bc")
ck(regexs(), ("bc", "c"))
ck(regexs(10), "")
ck(regexs(-1), "")
ck(regexm(("abc" \ "xyz"), "^x"), (0 \ 1))
ck(regexm("abc", ("a", "q", "c$")), (1, 0, 1))
ck(regexr("aaa", "a", "b"), "baa")
ck(regexr("abc", "z", "b"), "abc")
ck(regexr("abc", "b", "\1XX"), "a\1XXc")
ck(regexr(300 * "a" + "b", "b", 50 * "c"), 300 * "a" + 50 * "c")
ck(strmatch("abc", "a*"), 1)
ck(strmatch("abc", "a?"), 0)
ck(strmatch(("a*c", "abc"), "a\*c"), (1, 0))
// tokens()
ck(tokens("a  b"), ("a", "b"))
ck(tokens(" "), J(1, 0, ""))
q = char(34)
ck(tokens("x " + q + "y z" + q + " w"), ("x", "y z", "w"))
ck(tokens("a " + q + "b c"), ("a", "b c"))
ck(tokens("a " + q + q), ("a", ""))
ck(tokens("a>=b", ">"), ("a", ">=", "b"))
ck(tokens("a b,c", ","), ("a b", ",", "c"))
// compound quotes nest
o = char(96) + q
c = q + char(39)
ck(tokens(o + "p " + o + "x" + c + " q" + c + " r"), ("p " + o + "x" + c + " q", "r"))
// substitutions
ck(subinstr("aXaXa", "X", "-", 1), "a-aXa")
ck(subinstr("aXaXa", "X", "-"), "a-a-a")
ck(subinstr("aXaXa", "X", "-", 1.9), "a-aXa")
ck(subinstr("aaa", "", "b"), "aaa")
ck(subinstr("aaa", "a", "b", -1), "aaa")
ck(subinstr("aaaa", "aa", "b"), "bb")
ck(subinstr(("ab" \ "cb"), "b", ("1", "22")), ("a1", "a22" \ "c1", "c22"))
ck(subinstr(200 * "a", "a", "bb"), 400 * "b")
ck(subinword("a aa a", "a", "b"), "b aa b")
ck(subinword("aa a", "a", "b"), "aa b")
ck(subinword("a a a", "a", "b", 2), "b b a")
end
* the message of a subexpression out of range
vima: x = regexm("abc", "b") + strlen(regexs(10))
* the argument checks
capture vima: regexm(1, "a")
if !(_rc == 3254) error 9
capture vima: regexm(("a", "b"), ("a", "b", "c"))
if !(_rc == 3200) error 9
capture vima: regexs("1")
if !(_rc == 3253) error 9
capture vima: regexs((1, 2))
if !(_rc == 3204) error 9
capture vima: tokens(("a", "b"))
if !(_rc == 3204) error 9
capture vima: tokens("a", 1)
if !(_rc == 3254) error 9
capture vima: subinstr("a", "a", 1)
if !(_rc == 3254) error 9
capture vima: subinstr("a", "a", "b", "1")
if !(_rc == 3253) error 9
capture vima: strmatch("a", 1)
if !(_rc == 3254) error 9
