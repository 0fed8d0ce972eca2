* The standard syntax parser as commands and programs see it: in ranges,
* weights, option lists, varlists with abbreviations, wildcards and ranges,
* and the element and option declarations that syntax writes.

set obs 10

* In ranges: 0, 5/3 and a range past the data are out of range; -1 is the
* last observation.
capture assert 1 in 0
if (_rc != 198) error 9
capture assert 1 in 5/3
if (_rc != 198) error 9
capture assert 1 in 2/11
if (_rc != 198) error 9
capture assert 1 in -11
if (_rc != 198) error 9
assert _n == 10 in -1
assert _n == 1 in f
assert _n >= 4 in 4/l

* Empty weight brackets are taken even where weights are refused.
assert 1 []
capture assert 1 [pw=1]
if (_rc != 101) error 9

* Variables made through a program that generates its new variables.
program define mkvars
    syntax newvarlist(generate)
end
mkvars a1 a2 b
program define vl
    syntax [varlist(default=none)] [, *]
    global vl "`varlist'"
end
vl a1-b
if ("$vl" != "a1 a2 b") error 9
vl a*
if ("$vl" != "a1 a2") error 9
vl a?
if ("$vl" != "a1 a2") error 9
vl b
if ("$vl" != "b") error 9
capture vl a
if (_rc != 111) error 9
capture vl a~
if (_rc != 111) error 9
capture vl b-a1
if (_rc != 111) error 9
capture vl nosuch
if (_rc != 111) error 9
vl
if ("$vl" != "") error 9

* Numbered ranges of new names keep no leading zeros after the first.
program define newnames
    syntax newvarlist
    global vl "`varlist'"
    global tl "`typlist'"
end
newnames x01-x03
if ("$vl" != "x01 x2 x3") error 9
if ("$tl" != "float float float") error 9
capture confirm variable x01
if (_rc != 111) error 9
capture newnames x3-x1
if (_rc != 198) error 9

* Counts.
program define onevar
    syntax varname
end
capture onevar a1 b
if (_rc != 103) error 9
program define twovars
    syntax varlist(min=2 numeric)
end
capture twovars a1
if (_rc != 102) error 9
twovars a1 b

* Option declarations.
program define optcheck
    syntax [anything] [, Level(cilevel) noCONstant Format(passthru) Title(string) N(integer 5) *]
    if ("`anything'" != "p q") error 9
    if ("`level'" != "90") error 9
    if ("`constant'" != "noconstant") error 9
    if ("`format'" != "format(x,  y)") error 9
    if ("`title'" != "my title") error 9
    if ("`n'" != "5") error 9
    if ("`options'" != "foo(1 (2)) bar") error 9
end
optcheck p q, level(90) nocons f(x,  y) title("my title") foo(1 (2)) bar

program define needlevel
    syntax [, Level(+integer)]
end
capture needlevel
if (_rc != 198) error 9

program define nested
    syntax [, a [b]]
end
capture nested
if (_rc != 197) error 9

* Seventy options parse; the seventy-first fails with 1003.
program define anyopts
    syntax [, *]
end
local many
forvalues i = 1/70 {
    local many `many' o`i'
}
anyopts, `many'
capture anyopts, `many' o71
if (_rc != 1003) error 9
