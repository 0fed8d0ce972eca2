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
