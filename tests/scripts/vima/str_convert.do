* Conversion, abbreviation and name built-ins: numbers to text and back,
* format widths, soundex codes and names made from text.
vima:
function ck(got, want) {
    if (eltype(got) != eltype(want) | rows(got) != rows(want) | cols(got) != cols(want)) exit(9)
    if (got != want) exit(9)
}
ck(strofreal(1.5), "1.5")
ck(strofreal((1, 2.25 \ ., -3)), ("1", "2.25" \ ".", "-3"))
ck(strofreal(1234567, "%12.0fc"), "1,234,567")
ck(strofreal(1, "%s"), "")
ck(strofreal(.a), ".a")
ck(strofreal(2, ("%4.1f", "%-6.2f")), ("2.0", "2.00  "))
ck(_strtoreal(("1", " 2 ", "x", "", ".a"), r = .), 2)
ck(r, (1, 2, ., ., .a))
ck(_strtoreal("1e3" \ "-.5", r), 0)
ck(r, (1000 \ -0.5))
ck(_strtoreal(501 * "1", r), 1)
ck(r, .)
ck(fmtwidth("%9.2f"), 9)
ck(fmtwidth(("%-20s", "nonsense" \ "%12.0gc", "%tdCCYY")), (20, . \ 12, 4))
ck(soundex("Robert"), "R163")
ck(soundex(("", "A" \ "Tymczak", "Pfister")), ("", "A000" \ "T522", "P236"))
ck(soundex("Ashcraft"), "A226")
ck(soundex_nara("Ashcraft"), "A261")
ck(soundex_nara("Tymczak"), "T522")
ck(strtoname("1 a.b"), "_1_a_b")
ck(strtoname("1 a.b", 0), "1_a_b")
ck(strtoname("1 a.b", 256), "1_a_b")
ck(strtoname("1 a.b", 257), "_1_a_b")
ck(strtoname(""), "")
ck(strlen(strtoname(40 * "x")), 32)
ck(strtoname("9" + 40 * "x"), "_9" + 30 * "x")
ck(strtoname("a-b" \ "c+d"), ("a_b" \ "c_d"))
ck(abbrev("", 5), "")
ck(abbrev("averylongname", .), "averylongname")
ck(strlen(abbrev("averylongname", 8)), 8)
ck(abbrev("short", 8), "short")
end
* abbrev() agrees with the expression language
local want = abbrev("averylongname", 8)
vima: if (abbrev(("averylongname", "x"), (8 \ 8)) != ("`want'", "x" \ "`want'", "x")) exit(9)
* strofreal() writes a period also when the decimal comma is set
set dp comma
vima: if (strofreal(1.5) != "1.5") exit(9)
set dp period
* the argument checks
capture vima: strofreal("1")
if !(_rc == 3253) error 9
capture vima: strofreal(1, 2)
if !(_rc == 3254) error 9
capture vima: strofreal((1, 2), ("%9.0g", "%9.0g", "%9.0g"))
if !(_rc == 3200) error 9
capture vima: _strtoreal(1, r)
if !(_rc == 3254) error 9
capture vima: fmtwidth(9)
if !(_rc == 3254) error 9
capture vima: soundex(1)
if !(_rc == 3254) error 9
capture vima: strtoname("a", "1")
if !(_rc == 3253) error 9
capture vima: strtoname("a", (1, 1))
if !(_rc == 3204) error 9
capture vima: strtoname(1, 1)
if !(_rc == 3254) error 9
capture vima: abbrev("a", "1")
if !(_rc == 3253) error 9
