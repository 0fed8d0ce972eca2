* Workbooks whose header row sits inside an element that is closed (and
* freed) before the first data row is read: the variables are still named
* by the header.
xmluse enclosed, doctype(excel) firstrow
confirm numeric variable alpha
confirm str1 variable beta
assert _N == 1
assert alpha == 1.5 & beta == "x" in 1

* Rows left open to the end of the file, the header row inside LastSaved,
* under a cell range: nothing to name, one empty row.
xmluse unclosed.xml, doctype(excel) clear firstrow cells(B2:D5)
assert _N == 1
assert c(k) == 0
