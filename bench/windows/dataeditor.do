* 10,000,000 observations of 10 doubles (800 MB of cells) for the Data
* Editor's rows (bench/windows.py); the Data Editor is opened by `edit`
* typed in the Command window afterwards.
set obs 10000000
set seed 12345
forvalues i = 1/10 {
    generate double x`i' = runiform() - 0.5
}
display "data ready"
tempname f
file open `f' using data_ready.txt, write text replace
file write `f' "ready" _n
file close `f'
