* 100,000 lines of output into the Results window (bench/windows.py).
set more off
forvalues i = 1/100000 {
    display "line `i' of the output, with some text to fill it"
}
