* string functions through assert: a table of calls and their results
set obs 1
assert substr("abcdef", -2, .) == "ef"
assert substr("abc", 2.9, 1.9) == "b"
assert substr("abc", 4, 1) == ""
assert proper("o'NEIL 2nd") == "O'Neil 2Nd"
assert soundex("Ashcraft") == "A226"
assert soundex_nara("Ashcraft") == "A261"
assert soundex("Lee") == "L000" & soundex("123") == ""
assert strtoname("1 var") == "_1_var"
assert strtoname("1 var", 0) == "1_var"
* a 100- plus a 200-character string: 244 characters, all of the first
assert strlen("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" + "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb") == 244
assert substr("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" + "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", 100, 3) == "abb"
assert strpos("abcabc", "ca") == 3 & strpos("", "") == 0 & strpos("a", "") == 1
assert indexnot("abc", "") == 1 & indexnot("aab", "a") == 3
assert subinstr("a b a", "a", "xx", .) == "xx b xx"
assert subinstr("aaa", "a", "b", 2) == "bba"
assert subinword("ab a b", "a", "x", .) == "ab x b"
assert subinstr("abc", "", "x", .) == "" & subinword("abc", "", "x", .) == ""
* a replacement that brings the text to 244 characters ends the scan there
local a245 : display _dup(245) "a"
assert subinstr("`a245'", "a", "b", .) == "b" + substr("`a245'", 1, 243)
assert word("a b  c", -1) == "c" & word("a b c", 0) == ""
assert wordcount("  a  b ") == 2
assert trim("  a  ") == "a" & ltrim("  a ") == "a " & rtrim(" a  ") == " a"
assert itrim("  a   b  ") == "  a b  "
assert upper("aBc") == "ABC" & lower("AbC") == "abc"
assert reverse("abc") == "cba"
assert string(1234567) == "1234567"
assert string(0.5, "%9.3f") == "0.500"
assert string(1, "%q") == ""
assert real(" 12.5 ") == 12.5 & real("x") == .
assert plural(2, "box", "+es") == "boxes" & plural(1, "dog") == "dog"
assert char(65) == "A" & char(256) == ""
assert strmatch("abc", "a*") & strmatch("abc", "a?c") & !strmatch("abc", "a\*c")
assert length("abc") == 3
assert inlist("b", "a", "b") & inrange("b", "a", "c")
assert fmtwidth("%12.2f") == 12
