* A do-file of 100,000 lines (about 2.3 MB), opened in the Do-file Editor.
tempname fh
file open `fh' using big.do, write replace text
forvalues i = 1/10000 {
    file write `fh' "* block `i' of the job" _n
    file write `fh' "foreach v of varlist x`i' y`i' {" _n
    file write `fh' `"    display "value: `v'" max(1, \$g) + 2.5e3"' _n
    file write `fh' "    /* a comment */ generate z`i' = sqrt(`i')" _n
    file write `fh' "}" _n
    file write `fh' "if _rc {" _n
    file write `fh' "    regress price mpg weight, robust" _n
    file write `fh' "} else {" _n
    file write `fh' "    summarize price // line comment" _n
    file write `fh' "}" _n
}
file close `fh'
doedit big.do
