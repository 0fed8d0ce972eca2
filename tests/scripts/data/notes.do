* notes: adding, listing, dropping by ranges, renumbering and replacing, for
* variables and _dta, over the characteristics note0, note1 ...
set obs 1
generate x = 1
generate long yy = 2

* Adding: note0 holds the highest number; an abbreviated owner is the variable.
notes x: first note
notes yy: one
notes y: two
notes: about the data
local n : char x[note0]
assert "`n'" == "1"
local n : char yy[note0]
assert "`n'" == "2"
local t : char yy[note2]
assert "`t'" == "two"
local t : char _dta[note1]
assert "`t'" == "about the data"
notes _dta: second
local n : char _dta[note0]
assert "`n'" == "2"

* A text in compound quotes (as the windows write it) is stored as typed,
* without the quotes: $ and ` escaped stay, double quotes inside stay.
notes x: `"He paid \$5 for \`a' and said "no""'
local t : char x[note2]
assert `"`macval(t)'"' == `"He paid \$5 for \`a' and said "no""'
assert strpos(`"`macval(t)'"', "$") == 9

* A blank-surrounded TS is the date.
notes x: made TS
local t : char x[note3]
assert strpos(`"`macval(t)'"', c(current_date)) > 0

* Dropping a range leaves the numbers with gaps; renumber closes them.
notes x: fourth
notes drop x in 2/3
local n : char x[note0]
assert "`n'" == "4"
local t : char x[note2]
assert "`t'" == ""
notes renumber x
local n : char x[note0]
assert "`n'" == "2"
local t : char x[note2]
assert "`t'" == "fourth"

* Replacing one note; a missing one is 111.
notes replace x in 1: changed
local t : char x[note1]
assert "`t'" == "changed"
capture notes replace x in 7: nothing
assert _rc == 111
capture notes replace x in 1/2: two
assert _rc == 198

* Dropping every note removes note0 too; a drop without range drops all.
notes drop x in 1/2
local n : char x[note0]
assert "`n'" == ""
notes drop yy
local n : char yy[note0]
assert "`n'" == ""

* Errors: an unknown owner, a bad range, renumber without an owner.
capture notes nosuch: text
assert _rc == 111
capture notes drop _dta in 3/1
assert _rc == 198
capture notes drop _dta in a
assert _rc == 198
capture notes renumber
assert _rc == 198

* Listing shows the owner and its numbered notes.
notes
notes list _dta in 2
