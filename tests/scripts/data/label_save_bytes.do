* label save writes a file that defines exactly the labels saved, whatever
* bytes their texts hold, and runs nothing else: line breaks, "', `", $,
* backslashes, tabs, comment marks and every byte from 1 to 255. The texts
* are made from data (char() pieces in Vima), saved, dropped, run back and
* compared byte for byte.
* (one observation, so that assert checks its expression)
set obs 1
global USD "euro"
global HOME "home"
global PWNED ""
vima:
t = J(0, 1, "")
t = t \ ("x" + char((34, 39, 10)) + "global PWNED ran" + char(10) + "*")
t = t \ ("price in " + char(36) + "USD, see " + char(36) + "HOME")
t = t \ (char((92, 36)) + "S" \ "a" + char((92, 96)) + "b'" \ "a" + char((92, 92)) + "b" \ "end" + char(92))
t = t \ ("tick" + char(96) \ char(39) + "lead" \ char((96, 34)) + "q" + char((34, 39)) \ "a" + char((96, 34)) + "b")
t = t \ (char(96) + "=char(34)+char(39)" + char(39) \ "a" + char(96) + "b" + char(39) + "c")
t = t \ ("x // y /* z */ w ///" \ "/* open" \ "tab" + char(9) + "here" \ "cr" + char((13, 10)) + "lf")
t = t \ ("  lead and trail  " \ char(34) + "quoted" + char(34) \ "caf" + char((195, 169)))
for (b = 1; b <= 255; b++) t = t \ ("<" + char(b) + ">") \ char(b)
big = ""
for (i = 1; i <= 400; i++) big = big + "ab" + char((36, 39, 34, 96, 10, 92))
t = t \ big
v = 1::rows(t)
qv_vlmodify("bytes", v, t)
qv_vlmodify("plain", (1 \ 2 \ .a), ("one" \ "two words" \ "not asked"))
end

label save bytes plain using saved, replace
label drop _all
run saved
assert "$PWNED" == ""

vima:
v = .
back = .
qv_vlload("bytes", v, back)
if (rows(back) != rows(t)) qv_global("PWNED", "count")
else {
for (i = 1; i <= rows(t); i++) {
	if (back[i] != t[i] | v[i] != i) qv_global("PWNED", "text " + strofreal(i))
}
}
qv_vlload("plain", v, back)
if (back != ("one" \ "two words" \ "not asked")) qv_global("PWNED", "plain")
end
assert "$PWNED" == ""

* texts the language's quotes carry are written as they were: one define
* line each, $ and ` escaped
label drop _all
label define plain 1 "one" 2 "price \$5" 3 "a\`b'c"
label save plain using plain, replace
vima:
want = ("label define plain 1 " + char((96, 34)) + "one" + char((34, 39)) + ", modify" \
	"label define plain 2 " + char((96, 34)) + "price " + char((92, 36)) + "5" + char((34, 39)) + ", modify" \
	"label define plain 3 " + char((96, 34)) + "a" + char((92, 96)) + "b" + char(39) + "c" + char((34, 39)) + ", modify")
fh = fopen("plain.do", "r")
for (i = 1; i <= 3; i++) {
	if (fget(fh) != want[i]) qv_global("PWNED", "line " + strofreal(i))
}
if (fget(fh) != J(0, 0, "")) qv_global("PWNED", "more lines")
fclose(fh)
end
assert "$PWNED" == ""

* the form of version 5 keeps 8 characters of each text: a line break in
* them becomes a blank, $ and ` stay as they are, nothing runs
label drop _all
vima: qv_vlmodify("old", (1 \ 2), ("x" + char(10) + "global" \ char(36) + "USD" + char(96) + "b'"))
version 5: label save old using old, replace
label drop _all
run old
assert "$PWNED" == ""
vima: qv_global("PWNED", qv_vlmap("old", (1 \ 2)) == ("x global" \ char(36) + "USD" + char(96) + "b'") ? "" : "old form")
assert "$PWNED" == ""

* a backslash before $, ` or another backslash in the old form: the file
* defines the 8 characters saved and expands nothing, whether it is run
* under the current version or under version 5 (where \\ is always one \)
label drop _all
vima:
o = (char((92, 36)) + "HOME" \ char((92, 92, 36)) + "H" \ char((92, 96)) + "=1+1'" \ char((92, 92, 96)) + "x'")
o = o \ ("a" + char((92, 92)) + "b" \ "a" + char(92) \ char(92) + "plain" \ "1234567" + char((92, 36)) + "x")
w = o[1::7] \ ("1234567" + char(92))
qv_vlmodify("old", (1::rows(o)), o)
end
version 5: label save old using old, replace
label drop _all
run old
vima: qv_global("PWNED", qv_vlmap("old", (1::rows(w))) == w ? "" : "old form with backslashes")
assert "$PWNED" == ""
label drop _all
version 5: run old
vima: qv_global("PWNED", qv_vlmap("old", (1::rows(w))) == w ? "" : "old form with backslashes, version 5")
assert "$PWNED" == ""
