#!/usr/bin/env bash
# SAS transport files against other programs: pandas and R's haven read what
# fdasave writes, fdause reads what haven writes, and hand-made files with
# two members, 3-byte numbers, long strings and blank padding load as laid out.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.bash"

cat > save.do <<'DO'
clear
set obs 4
generate double x = _n * 1.25 - 3
replace x = .b in 3
generate str6 s = "it's" + string(_n)
generate long n = _n * 100000
label define yn 1 "yes" 2 "no"
generate byte q = mod(_n, 2) + 1
label values q yn
fdasave out
DO
expect_status 0 "$orvex" -q -b do save.do
[ -s out.xpt ] || fail "fdasave wrote no out.xpt"

/usr/bin/python3 - > pandas.txt 2>&1 <<'PY' || fail "pandas could not read out.xpt: $(cat pandas.txt)"
import math, pandas
d = pandas.read_sas("out.xpt", format="xport")
assert list(d.columns) == ["X", "S", "N", "Q"], list(d.columns)
assert list(d["X"][[0, 1, 3]]) == [-1.75, -0.5, 2.0], list(d["X"])
assert math.isnan(d["X"][2])
s = [v.decode() if isinstance(v, bytes) else v for v in d["S"]]
assert s == ["it's1", "it's2", "it's3", "it's4"], s
assert list(d["N"]) == [100000, 200000, 300000, 400000]
assert list(d["Q"]) == [2, 1, 2, 1]
PY

Rscript -e '
d <- haven::read_xpt("out.xpt")
stopifnot(identical(names(d), c("X", "S", "N", "Q")))
stopifnot(isTRUE(all.equal(d$X[c(1, 2, 4)], c(-1.75, -0.5, 2))), is.na(d$X[3]))
stopifnot(identical(d$S, c("it'"'"'s1", "it'"'"'s2", "it'"'"'s3", "it'"'"'s4")))
stopifnot(identical(as.numeric(d$N), c(1e5, 2e5, 3e5, 4e5)))
d2 <- data.frame(ID = c(1, 2, 3), WEIGHT = c(70.25, NA, 1e-10), NAME = c("ann", "bo", "cy"))
attr(d2$ID, "label") <- "identifier"
haven::write_xpt(d2, "fromr.xpt", version = 5, name = "PEOPLE")
' > r.txt 2>&1 || fail "R haven round trip failed: $(cat r.txt)"

/usr/bin/python3 "$here/xport_fixtures.py" . || fail "fixtures not written"

cat > load.do <<'DO'
fdause fromr, clear
assert _N == 3
assert id == _n
assert weight == 70.25 in 1
assert weight == . in 2
assert weight == 1e-10 in 3
assert name == "bo" in 2
local l : variable label id
assert "`l'" == "identifier"
fdadescribe fromr
assert r(N) == 3 & r(k) == 3
assert "`r(members)'" == "people"

fdadescribe two
assert r(n_members) == 2
assert "`r(members)'" == "one two"
fdause two, clear
assert _N == 3
assert a == 1 in 1
assert a == 2 in 2
assert a == . in 3
assert s == "first" in 1
assert strlen(s) == 244 in 2
local v : value label a
assert "`v'" == "myfmt"
local t : label myfmt 2
assert "`t'" == "two"
fdause two, clear member(Two)
assert _N == 2
assert b == 19000 in 1
assert b == .u in 2
local f : format b
assert "`f'" == "%d"
fdause blank, clear
assert _N == 1
assert c == "abc"
DO
expect_status 0 "$orvex" -q -b do load.do

# The SAS program quotes its paths with apostrophes doubled.
mkdir "o'dir"
cat > code.do <<'DO'
clear
set obs 1
generate a = 1
label define l 1 "it's"
label values a l
fdasave "o'dir/v", vallabfile(sascode)
DO
expect_status 0 "$orvex" -q -b do code.do
expect_in "o'dir/v.sas" "libname xptfile xport '$PWD/o''dir/v.xpt' ;"
expect_in "o'dir/v.sas" "           1 = 'it''s' ;"
[ ! -e "o'dir/formats.xpf" ] || fail "vallabfile(sascode) wrote formats.xpf"
[ "$failures" = 0 ] || { cat load.log 2>/dev/null | tail -30; }
exit $((failures > 0))
