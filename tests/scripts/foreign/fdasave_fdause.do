* Transport files: a round trip keeps values, missing codes, labels, dates and
* value labels; the data checks, name rules and option errors refuse cleanly.
clear
set obs 5
generate double x = _n / 3
replace x = .a in 2
replace x = .z in 3
replace x = . in 4
generate int sex = mod(_n, 2) + 1
generate str5 name = "ab" + string(_n)
replace name = "" in 5
generate int day = 19000 + _n
format day %td
label variable x "the x variable"
label define sexlab 1 "male" 2 "female" 3 "it's"
label values sex sexlab
fdasave t
confirm file t.xpt
confirm file formats.xpf
fdause t, clear
assert _N == 5
assert x == 1/3 in 1
assert x == .a in 2
assert x == .z in 3
assert x == . in 4
assert x == 5/3 in 5
assert name == "ab1" in 1
assert name == "" in 5
assert sex == mod(_n, 2) + 1
assert day == 19000 + _n
local f : format day
assert "`f'" == "%d"
local l : variable label x
assert "`l'" == "the x variable"
local v : value label sex
assert "`v'" == "sexlab"
local t : label sexlab 2
assert "`t'" == "female"

* fdadescribe lists the member and leaves its figures.
fdadescribe t
assert r(N) == 5
assert r(k) == 4
assert r(n_members) == 1
assert "`r(members)'" == "t"
assert r(size) == 5 * (8 + 8 + 5 + 8 + 4)

* An existing file needs replace; a selection writes only its observations.
capture fdasave t
if !(_rc == 602) error 9
fdasave x name using t if x < ., replace
fdause t, clear
assert _N == 2
confirm numeric variable x
confirm string variable name
capture confirm variable sex
if !(_rc == 111) error 9

* Data that do not fit the format: no file is written.
clear
set obs 2
generate k = 1
generate str201 wide = "a"
capture fdasave bad
if !(_rc == 459) error 9
capture confirm file bad.xpt
if !(_rc == 601) error 9
drop wide
generate str3 s = "a "
capture fdasave bad
if !(_rc == 459) error 9
drop s
generate double big = 1e75
capture fdasave bad
if !(_rc == 459) error 9
replace big = -9e74
fdasave bad
fdause bad, clear
assert big == -9e74

* Names: a change needs rename; Age becomes AGE, and the labels' names change too.
clear
set obs 1
generate Age = 30
generate abcdefghij = 1
generate abcdefghik = 2
capture fdasave n
if !(_rc == 110) error 9
fdasave n, rename
fdause n, clear
confirm variable age abcdefgh abcdefg2
capture fdasave n, replace vallabfile(junk)
if !(_rc == 198) error 9

* Value labels named like SAS formats or clashing after the cut.
clear
set obs 2
generate a = _n
generate b = _n
label define sex1 1 "one"
label define sex2 1 "uno"
label values a sex1
label values b sex2
capture fdasave v
if !(_rc == 110) error 9
fdasave v, rename vallabfile(both)
confirm file v.sas
fdause v, clear
local la : value label a
local lb : value label b
assert "`la'" == "sex" & "`lb'" == "sexa"
local t : label sexa 1
assert "`t'" == "uno"

* Without formats.xpf the load warns and keeps the data.
erase formats.xpf
fdause v, clear
assert _N == 2
fdause v, clear novallabels
assert _N == 2

* Reading errors.
capture fdause nosuch, clear
if !(_rc == 601) error 9
capture fdause v, clear member(other)
if !(_rc == 111) error 9
capture fdause v, clear member(toolongname)
if !(_rc == 198) error 9
fdause v, clear member(V)
assert _N == 2
* No observation selected, or none at all: 2000 and no file written.
capture erase empty.xpt
capture noisily fdasave empty if 0
assert _rc == 2000
capture confirm file empty.xpt
assert _rc == 601
drop _all
set obs 0
generate x = 1
capture noisily fdasave empty
assert _rc == 2000
capture confirm file empty.xpt
assert _rc == 601

* A label on an extended missing value is written as .a in formats.xpf and in
* the SAS program, so that the saved files load back whole.
clear
set obs 3
generate q = _n
replace q = .a in 2
replace q = .z in 3
label define ans 1 "yes" .a "not asked" .z "it's unknown"
label values q ans
fdasave m, vallabfile(both)
fdause m, clear
assert q == 1 in 1
assert q == .a in 2
assert q == .z in 3
local t : label ans 1
assert "`t'" == "yes"
local t : label ans .a
assert "`t'" == "not asked"
local t : label ans .z
assert `"`t'"' == "it's unknown"
local found 0
file open fh using m.sas, read
file read fh line
while r(eof) == 0 {
	local l = strtrim(`"`macval(line)'"')
	if `"`l'"' == ".a = 'not asked'" | `"`l'"' == ".z = 'it''s unknown' ;" local found = `found' + 1
	assert strpos(`"`l'"', "21474836") == 0
	file read fh line
}
file close fh
assert `found' == 2
