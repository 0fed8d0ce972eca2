* Binary files in both byte orders: values cut to their formats, missing
* codes, strings padded with zero bytes, and reading past the end.
set obs 1
file open b using values.bin, write binary
file write b %2bs (40000) %1bu (-5) %4b (.) %4z (0.5) %8z (-1234.5678)
file set b byteorder hilo
file write b %4bu (1) %2bs (-300) %5s "ab" %3s ("long" + "er")
file close b

file open b using values.bin, read binary
file read b %2bs a %1bu c %4b d %4z e %8z f
assert a == 32767 & c == 0 & d == . & e == 0.5 & f == -1234.5678
assert r(eof) == 0
* Under the other byte order the same bytes read differently.
file read b %4bu g
assert g == 16777216
file seek b 19
file set b byteorder 1
file read b %4bu g %2bs h %5s s1 %3s s2
assert g == 1 & h == -300 & "`s1'" == "ab" & "`s2'" == "lon"
assert r(eof) == 0
file read b %1bu last %4s rest
assert last == . & "`rest'" == "" & r(eof) == 1
file seek b query
assert r(loc) == 33
file close b

* hilo writes the high byte first: 1 as the bytes 00 00 00 01.
file open b using one.bin, write binary
file set b byteorder hilo
file write b %4bu (1)
file close b
file open b using one.bin, read binary
file read b %1bu b1 %1bu b2 %1bu b3 %1bu b4
assert b1 == 0 & b2 == 0 & b3 == 0 & b4 == 1
file close b

* A read-write handle overwrites in place.
file open b using one.bin, read write binary
file set b byteorder hilo
file read b %2s skip
file write b %1bu (255)
file seek b tof
file read b %4bu whole
assert whole == 255 * 256 + 1
file close b
