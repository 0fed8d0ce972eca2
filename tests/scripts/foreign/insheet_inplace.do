* A file without double quotes is read in place, in one scan for its shape
* and types; the general reader must give the same dataset for the same
* bytes: names, labels, storage types and every value's bits.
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

foreach opts in "" "double" "nonames" "case" "names" "double nonames" {
    sheet_sig plain.csv "`opts'"
    local a "$sheet_sig"
    sheet_sig quoted.csv "`opts'"
    assert "`a'" == "$sheet_sig"
    sheet_sig plain.txt "`opts'"
    local a "$sheet_sig"
    sheet_sig quoted.txt "`opts'"
    assert "`a'" == "$sheet_sig"
}

* What the tricky fields gave.
insheet using plain.csv, clear double
assert _N == 7 & c(k) == 12
confirm double variable x
confirm str244 variable s
assert length(s[2]) == 244
assert s[1] == "abc" & t[1] == "t"
assert missing(miss[1]) & miss[2] == .a & miss[3] == .z
confirm double variable v3
assert v3[1] == 7 & v3[2] == -.5 & v3[3] == 100
assert "`: variable label v3'" == ""
assert "`: variable label yname'" == "Y Name"
confirm str8 variable hexy
assert hexy[2] == "1.0X+000" & hexy[1] == "0x10"
assert x[1] == 0.12345678901234567 & x[2] == -987654.32109876543
assert v3[7] == 2 & hexy == "" in 7

* A file of several megabytes is cut into pieces for several threads: the
* same values with the strings quoted or not.
clear
set obs 200000
generate long id = _n
generate double u = (_n * 0.6180339887498949) - floor(_n * 0.6180339887498949)
generate double e = u * 10^(mod(_n, 41) - 20)
generate int g = mod(_n, 300) - 150
generate str12 s = "r" + string(_n)
replace e = . in 777
replace s = "" in 1000
format u e %21.0g
outsheet using bigq.csv, comma replace
outsheet using bigp.csv, comma replace noquote
sheet_sig bigp.csv "double"
local a "$sheet_sig"
sheet_sig bigq.csv "double"
assert "`a'" == "$sheet_sig"
insheet using bigp.csv, clear double
assert _N == 200000
assert id == _n
assert abs(e - u * 10^(mod(_n, 41) - 20)) <= 1e-14 * abs(e) if _n != 777
assert g == mod(_n, 300) - 150
assert missing(e) in 777
assert s == "r" + string(_n) if _n != 1000

* String cells of each width filled from the file in place, cut at a NUL
* and cleared past the text, as the general reader leaves them.
sheet_sig widths.csv "names"
local a "$sheet_sig"
sheet_sig widthsq.csv "names"
assert "`a'" == "$sheet_sig"
insheet using widths.csv, clear names
confirm str1 variable a
confirm str2 variable b
confirm str5 variable d
confirm str10 variable e
confirm str16 variable f
confirm str17 variable g
assert a[2] == "" & b[2] == "y" & c[2] == "z" & f[2] == "f" & g[2] == "g"
assert d[3] == "d" & e[3] == "eeeeeeee" & f[3] == "fffffffffffffff"
assert g[3] == "gggggggggggggggg" & b[3] == ""
assert e[1] == "eeeeeeeee" & g[1] == "ggggggggggggggggg"
