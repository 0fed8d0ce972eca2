* The in-place reader of a file without double quotes finds field ends and
* plain decimals many bytes at a time; the general reader must give the
* same dataset for the same bytes: names, labels, storage types and every
* value's bits.
program define sheet_sig
    args using opts
    insheet using `using', clear `opts'
    local sig "`c(k)' `c(N)'"
    foreach v of varlist _all {
        local t : type `v'
        local l : variable label `v'
        local sig "`sig' `v' `t' [`l']"
        if substr("`t'", 1, 3) != "str" format `v' %21x
    }
    outsheet using sig.txt, comma replace
    checksum sig.txt
    global sheet_sig "`sig' `r(checksum)' `r(filelen)'"
end

local files "plain.csv plain.txt plainbig.csv plainints.csv plainshort0.csv plainshort1.csv plainshort2.csv plainshort3.csv"
foreach f of local files {
    foreach opts in "" "double" "nonames" "double nonames" {
        sheet_sig `f' "`opts'"
        local a "$sheet_sig"
        sheet_sig `=subinstr("`f'", "plain", "quoted", 1)' "`opts'"
        assert "`a'" == "$sheet_sig"
    }
}

* The near-numbers decided their columns: the exponent forms, "." (a
* missing value), "5.", ".5" and the long numbers stay numbers.
insheet using plain.csv, clear double
foreach v in n0 n1 n2 n4 n5 n6 n7 n8 n9 n10 n11 n14 n15 n18 n19 {
    confirm string variable `v'
}
foreach v in n3 n12 n13 n16 n17 n20 n21 n22 n23 {
    confirm double variable `v'
}
assert last == _n - 1 if !missing(last)
insheet using plainshort1.csv, clear
confirm string variable b
assert a == 1.5 & b == "-"
insheet using plainshort2.csv, clear
assert x == -.5 & _N == 1
insheet using plainints.csv, clear
confirm byte variable c100 c7
confirm int variable c101 c32740
confirm long variable c32741 c999999999
