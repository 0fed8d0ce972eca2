* copy (and cp), mkdir and rmdir, with URL sources from the loopback server.
local P : env ORVEX_HTTP_PORT
local U http://127.0.0.1:`P'
quietly do expect.do
* One observation, so that assert tests the stored results below.
set obs 1

* A copy into "." is named after the URL's last element and is byte-identical.
copy `U'/a.bin .
checksum a.bin
assert r(checksum) == $CK & r(filelen) == $LEN
* ... and so is one into a directory named with a trailing slash.
mkdir sub
copy `U'/a.bin sub/
checksum sub/a.bin
assert r(checksum) == $CK

* An existing destination needs replace; a failed download leaves it as it was.
capture copy `U'/hello.txt keep.txt
assert _rc == 602
capture copy `U'/nosuch.txt keep.txt, replace
assert _rc == 601
capture copy `U'/raw/short keep.txt, replace
assert _rc == 612
file open fh using keep.txt, read text
file read fh line
assert `"`line'"' == "keep me"
file close fh

* append adds to the end; with replace too, replace wins.
cp `U'/hello.txt keep.txt, append
checksum keep.txt
assert r(filelen) == 8 + 43
cp `U'/hello.txt keep.txt, append replace
checksum keep.txt
assert r(filelen) == 43

* text converts CR LF line ends; without it the bytes are kept.
copy `U'/sub/crlf.txt lf.txt, text
copy `U'/sub/crlf.txt crlf.txt
checksum lf.txt
assert r(filelen) == 18
checksum crlf.txt
assert r(filelen) == 20
* Local sources too, with blanks in quoted names.
mkdir "two words", public
copy crlf.txt "two words/lf copy.txt", text
checksum "two words/lf copy.txt"
assert r(filelen) == 18

* One name alone is no copy.
capture noisily copy a.bin
assert _rc == 198
capture copy
assert _rc == 198

* Directories: an existing one cannot be made again, a full one not removed.
capture noisily mkdir sub
assert _rc == 693
capture mkdir nosuch/deeper
assert _rc == 693
capture noisily rmdir sub
assert _rc == 693
erase sub/a.bin
rmdir sub
capture confirm file sub/a.bin
assert _rc == 601
capture rmdir sub
assert _rc == 693
