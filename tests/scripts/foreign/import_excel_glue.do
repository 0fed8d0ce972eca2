* import excel, the line the Import Excel dialog queues, over the workbook
* layer: a sheet chosen by name, the first row as names (in the case asked
* for), a cell range, all columns as strings, the clear rule, a workbook
* without its styles part, and a failed import that keeps the data in memory.
vima:
b = _xlbkcreate(1)
_xlbkaddsheet(b, "First")
s = _xlbkaddsheet(b, "My data")
_xlshwritestr(b, 0, 0, 0, "only")
_xlshwritestr(b, s, 0, 0, "Name")
_xlshwritestr(b, s, 0, 1, "Age")
_xlshwritestr(b, s, 0, 2, "age")
_xlshwritestr(b, s, 0, 3, "When")
_xlshwritestr(b, s, 1, 0, "ann")
_xlshwritenum(b, s, 1, 1, 31)
_xlshwritenum(b, s, 1, 2, 1)
_xlshwritenum(b, s, 1, 3, 21916, 14)
_xlshwritestr(b, s, 2, 0, "bob smith")
_xlshwritenum(b, s, 2, 1, 4.5)
_xlshwritenum(b, s, 2, 2, 2)
_xlshwritenum(b, s, 2, 3, 21947, 14)
_xlbksave(b, "book.xlsx")
_xlbkrelease(b)
b = _xlbkcreate(0)
_xlbkaddsheet(b, "S")
_xlshwritenum(b, 0, 0, 0, 7)
_xlshwritenum(b, 0, 1, 0, 8)
_xlbksave(b, "old.xls")
_xlbkrelease(b)
end

* the first sheet without sheet(); names are the column letters
import excel "book.xlsx"
assert _N == 1 & c(k) == 1 & A[1] == "only"

* data in memory need clear
capture import excel "book.xlsx", sheet("My data")
assert _rc == 4

import excel "book.xlsx", sheet("My data") firstrow clear
assert _N == 2 & c(k) == 4
confirm str9 variable Name
confirm double variable Age age When
assert Name[2] == "bob smith" & Age[2] == 4.5 & age[1] == 1
assert When[1] == td(01jan1960) & When[2] == td(01feb1960)
assert substr("`: format When'", 1, 3) == "%td"

* case(lower) would give two variables age: the second keeps its letters
import excel "book.xlsx", sheet("My data") firstrow case(lower) clear
confirm variable name age C when
assert age[2] == 4.5 & C[2] == 2
import excel "book.xlsx", sheet("My data") firstrow case(upper) clear
confirm variable NAME AGE C WHEN

* a range, and every column as text
import excel "book.xlsx", sheet("My data") cellrange(B2:C3) allstring clear
assert c(k) == 2 & _N == 2
confirm string variable B C
assert B[2] == "4.5" & C[1] == "1"
import excel "book.xlsx", sheet("My data") cellrange(C2) clear
assert c(k) == 2 & _N == 2 & C[2] == 2

* a name without its extension is a .xls workbook
import excel old, clear
assert _N == 2 & A[2] == 8

* a failed import leaves the data in memory as they were
capture import excel "book.xlsx", sheet("No such") clear
assert _rc == 601
assert _N == 2 & A[2] == 8
capture import excel nosuch.xlsx, clear
assert _rc == 601
capture import excel "book.xlsx", cellrange(A1:) case(mixed) clear
assert _rc == 198
capture import textfile x
assert _rc == 198

* a workbook whose relationships name a styles part it does not hold: its
* cells are read without formats
import excel nostyles.xlsx, firstrow clear
assert _N == 2 & c(k) == 2
confirm str3 variable name
confirm double variable score
assert name[1] == "ann" & score[1] == 12.5 & score[2] == 9
