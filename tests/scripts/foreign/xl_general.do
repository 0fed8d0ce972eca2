* Workbooks whose numbers are General cells, written by openpyxl and by
* LibreOffice, with their styles part and without it (no cell has a format):
* every figure reads as pandas reads it (reference.csv, from xl_reference.py).
* The small book written part by part (xl_zip_fixtures.py) has inline
* strings, its twin shared strings.
foreach s in inline shared {
	import excel "`s'.xlsx", firstrow clear
	confirm str5 variable name
	confirm double variable score age
	assert _N == 3
	assert name[3] == "Chidi" & score[1] == 12.5 & score[3] == 15.25 & age[2] == 45
	assert !missing(score, age)
	* the numbers read as text too (allstring, and the preview's cell text)
	import excel "`s'.xlsx", allstring clear
	assert B[2] == "12.5" & C[4] == "22"
}

insheet using reference.csv, comma names double clear
sort book row
tempfile ref
save `ref'
foreach b in openpyxl libreoffice openpyxl_plain libreoffice_plain {
	import excel "`b'.xlsx", firstrow clear
	generate row = _n
	rename score xl_score
	rename age xl_age
	generate book = "`b'"
	sort book row
	merge book row using `ref'
	drop if _merge == 2
	assert _merge == 3 & _N == 7
	assert xl_score == score & xl_age == age
}

* the column reader without conversions reads the General numbers too
vima:
rc = 0
b = _xlbkloadex(1, "inline.xlsx", rc)
x = _xlshreadnumcol(b, 0, 1, 1, 3)
qv_local("col", strofreal(x[1]) + " " + strofreal(x[2]) + " " + strofreal(x[3]))
_xlbkrelease(b)
end
assert "`col'" == "12.5 9 15.25"
