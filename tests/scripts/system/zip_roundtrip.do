* Files packed into an archive come back byte for byte.
set obs 1
file open h using data.txt, write
file write h "alpha" _n "beta" _n
file close h
file open h using data.bin, write binary
forvalues i = 0/255 {
    file write h %1bu (`i')
}
file close h
_zipfile pack.zip data.txt data.bin
capture _zipfile pack.zip data.txt
assert _rc == 602

* Both files change; unpacking without overwrite keeps them.
file open h using data.txt, write replace
file write h "changed"
file close h
file open h using data.bin, write binary replace
file write h %1bu (7)
file close h
_unzipfile pack
file open h using data.txt, read
file read h line
assert "`line'" == "changed"
file close h

* With overwrite the packed contents return.
_unzipfile pack.zip, overwrite
file open h using data.txt, read
file read h line
assert "`line'" == "alpha" & "`r(status)'" == "unix"
file read h line
assert "`line'" == "beta"
file read h line
assert r(eof) == 1
file close h
file open h using data.bin, read binary
forvalues i = 0/255 {
    file read h %1bu v
    assert v == `i'
}
file read h %1bu v
assert r(eof) == 1
file close h

* A password protects the archive.
_zipfile secret.zip data.txt, password(pw) level(9)
* A wrong password is told by the entry's check byte (603), except for the
* one wrong password in 256 whose check byte happens to match the random
* header: then the data read are wrong (692).
capture _unzipfile secret, overwrite password(nope)
assert inlist(_rc, 603, 692)
capture _unzipfile secret, overwrite
assert _rc == 603
_unzipfile secret data.txt, overwrite password(pw)
capture _unzipfile secret other.txt, password(pw)
assert _rc == 691
