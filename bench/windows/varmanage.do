* 10,000 variables in memory and the Variables Manager open (bench/windows.py).
set more off
set maxvar 12000
set obs 1
forvalues i = 1/10000 {
    generate byte v`i' = 1
}
varmanage
