* The serset file block: round trips, blocks of the other byte order and of
* version 1, and damaged blocks.
set obs 3
gen byte b = _n
gen int i = _n * 1000
gen long l = -_n * 100000
gen float f = _n / 4
gen double d = _n / 3
gen str4 s = "s" + string(_n)
replace d = .a in 2
serset create b i l f d s, omitnothing
local first = r(id)
local min_l : serset min l

* writing with no serset current writes nothing
serset discard
file open h using empty.bin, write binary
file sersetwrite h
file seek h query
assert r(loc) == 0
file close h

* two blocks one after the other, read back one after the other
serset `first'
file open h using two.bin, write binary
file sersetwrite h
file write h %4bs (77)
file sersetwrite h
file close h
file open h using two.bin, read binary
file sersetread h
assert r(N) == 3 & r(k) == 6 & r(id) != `first'
local second = r(id)
file read h %4bs marker
assert marker == 77
file sersetread h
assert r(N) == 3 & r(id) != `second'
file close h
local v : serset varnames
assert "`v'" == "b i l f d s"
local v : serset min l
assert "`v'" == "`min_l'"
local v : serset max d
assert "`v'" == "1"
assert serset(1, 3) == 3 & serset(2, 2) == 2000 & serset(3, 1) == -100000
assert serset(4, 2) == float(.5) & serset(5, 2) == .a & serset(5, 3) == 1
assert strserset(6, 2) == "s2"
local t : serset type f
assert "`t'" == "float"
local t : serset format f
assert "`t'" == "%9.0g"

* a block written high byte first (byte order 1)
file open h using hilo.bin, write binary
file set h byteorder hilo
file write h %16s "sersetreadwrite" %1bu (2) %1bu (1) %4bs (2) %4bs (2)
file write h %1bu (252) %1bu (3) %54s "a" %54s "s" %49s "%8.0g" %49s "%3s"
file write h %8z (1) %8z (.) %8z (300) %8z (.)
file write h %2bs (1) %3s "ab" %2bs (300) %3s "cd"
file close h
file open h using hilo.bin, read binary
file sersetread h
file close h
assert r(N) == 2 & r(k) == 2
assert serset(1, 1) == 1 & serset(1, 2) == 300 & strserset(2, 2) == "cd"
local v : serset max a
assert "`v'" == "300"

* version 1 without the leading text: 12-byte formats widened
file open h using v1.bin, write binary
file write h %1bu (2) %4bs (1) %4bs (1) %1bu (251) %54s "x" %12s "%9.2f"
file write h %8z (7) %8z (7) %1bs (7)
file close h
file open h using v1.bin, read binary
file sersetread h
file close h
assert r(N) == 1 & serset(1, 1) == 7
local v : serset format x
assert "`v'" == "%9.2f"

* a newer version is refused and the current serset stays current
serset `first'
file open h using v3.bin, write binary
file write h %16s "sersetreadwrite" %1bu (3) %1bu (2)
file close h
file open h using v3.bin, read binary
capture file sersetread h
assert _rc == 610
file close h
serset
assert r(id) == `first'

* a variable count out of range is refused before the header is read
file open h using bad.bin, write binary
file write h %16s "sersetreadwrite" %1bu (2) %1bu (2) %4bs (101) %4bs (1)
file close h
file open h using bad.bin, read binary
capture file sersetread h
assert _rc == 610
file close h

* a block cut short inside its rows: 691, and no half-read serset is kept
file open h using short.bin, write binary
file write h %16s "sersetreadwrite" %1bu (2) %1bu (2) %4bs (1) %4bs (3)
file write h %1bu (255) %54s "z" %49s "%9.0g" %8z (1) %8z (3) %8z (1)
file close h
file open h using short.bin, read binary
capture file sersetread h
assert _rc == 691
file close h
serset
assert r(id) == -1
serset dir
