* A box of 5 tabs and 200 controls shown (bench/windows.py). The driver
* writes bigshow.dlg into the current folder first (bench/dialog_big.do) and
* reads timer 1, the `_dialog show` command itself (loading, windows and
* widgets), from show_time.txt.
set more off
set maxdb 500
timer clear 1
timer on 1
_dialog show bigshow
timer off 1
quietly timer list 1
tempname fh
file open `fh' using show_time.txt, write replace text
file write `fh' "`r(t1)'" _n
file close `fh'
