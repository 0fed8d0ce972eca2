* Basic string built-ins: lengths, substrings, searches, case, trimming,
* reversal, the two that overwrite part of a string, and the argument checks.
vima:
function ck(got, want) {
    if (eltype(got) != eltype(want) | rows(got) != rows(want) | cols(got) != cols(want)) exit(9)
    if (got != want) exit(9)
}
ck(strlen(("", "a" \ "abc", 300 * "x")), (0, 1 \ 3, 300))
// substr(): positions from the front and the back, missing and negative lengths
ck(substr("abcdef", 2, 3), "bcd")
ck(substr("abcdef", -2, .), "ef")
ck(substr("abcdef", 5, 10), "ef")
ck(substr("abcdef", 0, 2), "")
ck(substr("abcdef", 7, 1), "")
ck(substr("abcdef", 2, -1), "")
ck(substr("abcdef", -7, 2), "")
ck(substr("abcdef", 2.9, 1.9), "b")
ck(substr("abc", (1, 2)), ("abc", "bc"))
ck(substr(("abc" \ "xyz"), (1, 3), 1), ("a", "c" \ "x", "z"))
ck(substr(400 * "a" + "b", 401), "b")
// searches
ck(strpos("", ""), 0)
ck(strpos("abc", ""), 1)
ck(strpos("abcabc", "ca"), 3)
ck(strpos(("abc", "xbx"), "b"), (2, 2))
ck(indexnot("aab", "a"), 3)
ck(indexnot("aa", "a"), 0)
ck(indexnot("", "a"), 0)
ck(indexnot("ab", ""), 1)
// char() and ascii()
ck(char((65, 66, -1, 67)), "AB")
ck(char((72, 105.9)), "Hi")
ck(char(J(1, 0, .)), "")
ck(char((65, 256, 66)), "A")
ck(ascii("Hi"), (72, 105))
ck(ascii(""), J(1, 0, .))
ck(ascii(char((200, 1))), (200, 1))
// case, trimming and reversal; bytes above 127 are not letters
ck(strupper(("ab1z", "Q")), ("AB1Z", "Q"))
ck(strlower("AbC" + char(200)), "abc" + char(200))
ck(strupper(char(233)), char(233))
ck(strproper("1st the" + char(233) + "x"), "1St The" + char(233) + "X")
ck(strtrim("   "), "")
ck(strtrim("  a b  "), "a b")
ck(strltrim("  a  "), "a  ")
ck(strrtrim("  a  "), "  a")
ck(stritrim("  a   b  "), "  a b  ")
ck(strreverse(("abc" \ "")), ("cba" \ ""))
// the case built-ins leave a named argument alone
s = "ab "
t = strupper(s)
u = strtrim(s)
ck(s, "ab ")
ck(t, "AB ")
ck(u, "ab")
// in place
s = "abcd"
_substr(s, "XY", 3)
ck(s, "abXY")
_substr(s, "", 99)
ck(s, "abXY")
s = "abcd"
bufsub(s, 3, "XYZ")
ck(s, "abXY")
bufsub(s, 9, "Q")
ck(s, "abXY")
bufsub(s, 1, "")
ck(s, "abXY")
end
* the argument checks, in their order
vima: s = "abc"
capture vima: _substr(s, "XY", 3)
if !(_rc == 3300) error 9
vima: s = "abc"
capture vima: _substr(s, "X", 0)
if !(_rc == 3300) error 9
vima: s = ("a", "b")
capture vima: _substr(s, "X", 1)
if !(_rc == 3204) error 9
vima: s = "a"
capture vima: _substr(s, "X", "1")
if !(_rc == 3253) error 9
capture vima: char((65 \ 66))
if !(_rc == 3202) error 9
capture vima: char("A")
if !(_rc == 3253) error 9
capture vima: strlen(1)
if !(_rc == 3254) error 9
capture vima: substr(1, 1)
if !(_rc == 3254) error 9
capture vima: substr("a", "1")
if !(_rc == 3253) error 9
capture vima: substr(("a", "b"), (1, 2, 3))
if !(_rc == 3200) error 9
capture vima: strpos(("a", "b"), ("a", "b", "c"))
if !(_rc == 3200) error 9
capture vima: strupper(1)
if !(_rc == 3254) error 9
capture vima: ascii(("a", "b"))
if !(_rc == 3204) error 9
vima: s = "ab"
capture vima: bufsub(s, (1, 2), "x")
if !(_rc == 3204) error 9
vima: s = "ab"
capture vima: bufsub(s, 1, 2)
if !(_rc == 3254) error 9
* string views of the dataset are read element by element
clear
set obs 3
generate str8 s = "  ab  "
replace s = "Hello" in 2
vima: qv_sview(V, ., "s")
vima: if (strtrim(V) != ("ab" \ "Hello" \ "ab")) exit(9)
vima: if (strlen(V) != (6 \ 5 \ 6)) exit(9)
vima: if (substr(V, 2, 3) != (" ab" \ "ell" \ " ab")) exit(9)
vima: if (strpos(V, "l") != (0 \ 3 \ 0)) exit(9)
capture vima: substr("abc", V)
if !(_rc == 3103) error 9
