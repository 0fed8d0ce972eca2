* a load with clear that fails part way through its file, after rows were
* read, leaves the data in memory as they were: never the rows read before
* the failure, nor an empty dataset
clear
set obs 2000
generate double x = _n
generate str3 s = "abc"
save big.dta
fdasave big.xpt
* both files cut part way through their rows
vima: fh = fopen("big.dta", "rw"); fseek(fh, 12000, -1); ftruncate(fh); fclose(fh)
vima: fh = fopen("big.xpt", "rw"); fseek(fh, 12040, -1); ftruncate(fh); fclose(fh)
clear
set obs 3
generate y = 7
foreach load in "use big.dta, clear" "use x using big.dta, clear" "fdause big.xpt, clear" ///
    "infix double x 1-8 str3 s 10-12 using long.raw, clear" "infile using long.dct, clear" {
    capture noisily `load'
    assert _rc != 0
    assert _N == 3 & c(k) == 1 & y == 7
    assert c(changed) == 1
}
