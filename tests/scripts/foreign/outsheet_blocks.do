* A large outsheet is formatted in blocks on several threads; the file must
* be the one written observation by observation (which a value label forces).
set obs 300000
generate double x = runiform() * 1000 - 500
generate float z = rnormal()
generate int g = mod(_n, 101)
generate str12 s = "s" + string(_n)
replace x = . in 7
replace z = .c in 70000
outsheet using par.csv if g != 3, comma
label define unused 1000 "never"
label values g unused
outsheet using seq.csv if g != 3, comma
checksum par.csv
local a = r(checksum)
local n = r(filelen)
checksum seq.csv
assert r(checksum) == `a' & r(filelen) == `n'
assert `n' > 6000000
* the same without a condition, and a range that starts and ends inside blocks
label values g
outsheet using par.csv, comma replace
outsheet using par2.csv in 5/290001, comma replace
label values g unused
outsheet using seq.csv, comma replace
outsheet using seq2.csv in 5/290001, comma replace
foreach f in "" 2 {
    checksum par`f'.csv
    local a = r(checksum)
    local n = r(filelen)
    checksum seq`f'.csv
    assert r(checksum) == `a' & r(filelen) == `n'
}
