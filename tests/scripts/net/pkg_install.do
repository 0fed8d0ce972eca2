* net install and net get against the loopback site: where files go, the
* tracking file's numbers, identical and differing files, checksum files,
* and a failure while files are put in place.
version 12
set obs 1
do expect.do
local P : env ORVEX_HTTP_PORT
local S http://127.0.0.1:`P'
local PLUS home/ado/plus
program first_line, rclass
    file open fh using `1', read text
    file read fh line
    file close fh
    return local line `"`line'"'
end

net from `S'/inst
net install hello
confirm file `PLUS'/h/hello.ado
confirm file `PLUS'/h/hello.qvhlp
* The ancillary file is not part of an installation.
capture confirm file hello.txt
assert _rc == 601
first_line `PLUS'/orvex.trk
assert "`r(line)'" == "* 00000001"
* Text files are stored with LF line ends.
checksum `PLUS'/h/hello.ado
assert r(filelen) == $ADO_LF & $ADO_LF < $ADO_SERVED
* The installed program runs.
hello

* Installing again changes nothing, not even the tracking file.
checksum `PLUS'/orvex.trk
local trk = r(checksum)
net install hello
checksum `PLUS'/orvex.trk
assert r(checksum) == `trk'

* The second package gets number 2.
net install sa
first_line `PLUS'/orvex.trk
assert "`r(line)'" == "* 00000002"

* A differing hello.ado from another site: refused without replace, and
* neither the file nor the tracking file changes.
checksum `PLUS'/h/hello.ado
local ado = r(checksum)
capture noisily net install hello, from(`S'/inst2)
assert _rc == 602
checksum `PLUS'/h/hello.ado
assert r(checksum) == `ado'
checksum `PLUS'/orvex.trk
local trk = r(checksum)
net install hello, replace
checksum `PLUS'/h/hello.ado
assert r(checksum) != `ado'
first_line `PLUS'/orvex.trk
assert "`r(line)'" == "* 00000003"
* force replaces identical files too and records the package again.
net install hello, force
first_line `PLUS'/orvex.trk
assert "`r(line)'" == "* 00000004"

* net get copies the ancillary file under its lower-case base name, LF ends.
net get hello, from(`S'/inst)
checksum hello.txt
assert r(filelen) == $TXT_LF
net get hello
capture noisily net get sa
assert _rc == 0

* Checksum files beside a package's files on a URL site. With set checksum
* on, a file without one is refused, code or not, and nothing is installed.
checksum `PLUS'/orvex.trk
local trk = r(checksum)
set checksum on
capture noisily net install nosum, all
assert _rc == 692
capture confirm file `PLUS'/n/nosum.ado
assert _rc == 601
capture confirm file fine.txt
assert _rc == 601
checksum `PLUS'/orvex.trk
assert r(checksum) == `trk'
* One that is there and does not match refuses the file in both settings;
* so does one of a version other than 1, which cannot vouch for the file.
foreach c in on off {
    set checksum `c'
    foreach p in badsum vsum {
        capture noisily net install `p'
        assert _rc == 639
        capture confirm file `PLUS'/`=substr("`p'", 1, 1)'/`p'.ado
        assert _rc == 601
    }
}
checksum `PLUS'/orvex.trk
assert r(checksum) == `trk'
* With set checksum off (the default) a site that publishes no checksum
* files installs.
net install nosum, all
confirm file `PLUS'/n/nosum.ado
confirm file fine.txt
net describe nosum
ado dir nosum

* A file that cannot be put in place: the one placed before it is taken
* away again and the tracking file is untouched.
mkdir myado
mkdir myado/a
mkdir myado/h
mkdir myado/h/hello.ado
net set ado myado
capture noisily net install two
assert _rc == 603
capture confirm file myado/a/aaa.ado
assert _rc == 601
capture confirm file myado/orvex.trk
assert _rc == 601
net set ado

* Names and options.
capture noisily net install `S'/inst/hello, from(`S'/inst)
assert _rc == 198
capture noisily net install hello sa
assert _rc == 198
capture noisily net install hello, frob
assert _rc == 198
net install anc
net get anc
confirm file notes.txt
