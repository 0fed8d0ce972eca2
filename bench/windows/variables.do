* 10,000 variables in memory for the Variables pane (bench/windows.py).
set more off
set maxvar 12000
set obs 1
forvalues i = 1/10000 {
    generate byte v`i' = 1
}
