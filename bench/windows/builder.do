* 10,000 variables in memory and a box with an expression field
* (bench/windows.py); the driver opens the Expression builder from the
* field's button.
set more off
set maxvar 12000
set obs 10
forvalues i = 1/10000 {
    quietly generate byte v`i' = 1
}
tempname fh
file open `fh' using expbox.dlg, write replace text
file write `fh' "VERSION 12.1" _n "POSITION . . 400 120" _n "OK ok1" _n "CANCEL can1" _n
file write `fh' `"DIALOG main, label("Expression box")"' _n "BEGIN" _n
file write `fh' `"  EXP ex 10 10 300 ., label("Expression")"' _n "END" _n
file close `fh'
_dialog show expbox
