* A log of 50,000 lines shown in the Viewer (bench/windows.py); the word
* searched for is on its last line only.
set more off
tempname f
file open `f' using big.log, write text replace
forvalues i = 1/49999 {
    file write `f' "line `i' of the log, with some text to fill it" _n
}
file write `f' "the last line holds needleword" _n
file close `f'
view big.log
