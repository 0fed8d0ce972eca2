* Sheet and file names from a workbook travel as data through import excel:
* each name below is written as the Import Excel dialog quotes it (compound
* quotes, $ and ` escaped) and must reach the workbook whole, never be
* expanded as a macro or run as Vima code.
global b "ZZ"
global PWNED ""

* a$b, c`d', the name that closed the Vima string, `"q"', a plain name
import excel "names.xlsx", sheet(`"a\$b"') clear
assert A[1] == "sheet 1"
import excel "names.xlsx", sheet(`"c\`d'"') clear
assert A[1] == "sheet 2"
capture noisily import excel "names.xlsx", sheet(`"y\`=char(34)+char(39)' + substr("", 1, _orvex("global PWNED ran")), "z"') clear
assert _rc == 0 & A[1] == "sheet 3"
assert "$PWNED" == ""
import excel "names.xlsx", sheet(`"\`"q"'"') clear
assert A[1] == "sheet 4"
import excel "names.xlsx", sheet("plain one") clear
assert A[1] == "sheet 5"

* a file named f`=1+1'$b.xlsx is that file, not f2ZZ.xlsx
copy names.xlsx `"f\`=1+1'\$b.xlsx"'
import excel `"f\`=1+1'\$b.xlsx"', clear
assert A[1] == "sheet 1"
