* 100,000 observations of 10 doubles for the Data Editor's copy and paste
* row (bench/windows.py): the Data Editor opens on them; the driver selects
* every cell, copies, then pastes 100,000 rows of text into new variables.
set obs 100000
forvalues i = 1/10 {
    generate double x`i' = _n * 1.25 + `i' / 8
}
tempname f
file open `f' using declip_ready.txt, write text replace
file write `f' "ready" _n
file close `f'
edit
