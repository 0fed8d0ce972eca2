* ado dir, describe and uninstall: criteria, find(), packages from two
* sites, files shared by two packages, and a tracking file that names files
* outside the ado tree.
version 12
set obs 1
local P : env ORVEX_HTTP_PORT
local S http://127.0.0.1:`P'
local PLUS home/ado/plus

* Without a tracking file nothing is listed and nothing is found.
ado dir
ado
capture noisily ado uninstall hello
assert _rc == 111

net install hello, from(`S'/inst)
net install hello, from(`S'/inst2) replace
net install sa, from(`S'/inst)
net install sb
ado dir
ado describe [1]
ado d hello, find(SECOND)
ado dir, find(COMMON.ADO)

* hello comes from two sites: the name alone is not enough.
capture noisily ado uninstall hello
assert _rc == 111
capture noisily ado uninstall [9]
assert _rc == 111
capture noisily ado uninstall
assert _rc == 198
capture noisily ado frob
assert _rc == 198
capture noisily ado uninstall [x]
assert _rc == 198

* The second site's hello goes; its hello.ado is also the first package's
* and stays.
ado uninstall [*2]
confirm file `PLUS'/h/hello.ado
ado uninstall hello from `S'/inst
capture confirm file `PLUS'/h/hello.ado
assert _rc == 601
capture confirm file `PLUS'/h/hello.qvhlp
assert _rc == 601

* sa and sb share common.ado: it survives the first uninstall only.
ado uninstall sa
confirm file `PLUS'/c/common.ado
capture confirm file `PLUS'/s/sa.ado
assert _rc == 601
ado uninstall [1]
capture confirm file `PLUS'/c/common.ado
assert _rc == 601
* The tracking file keeps its last number: the next package gets 5.
net install sa
ado describe [*5]
file open fh using `PLUS'/orvex.trk, read text
file read fh line
file close fh
assert "`line'" == "* 00000005"
confirm file `PLUS'/backup.trk
* net uninstall is ado uninstall.
net uninstall [*5]
capture confirm file `PLUS'/s/sa.ado
assert _rc == 601

* Entries that name files outside the tree are refused before anything is
* erased; a sound entry of the same file is uninstalled.
capture noisily ado uninstall evil, from(crafted)
assert _rc == 198
confirm file victim/precious.txt
confirm file crafted/x/x.ado
capture noisily ado uninstall [*5], from(crafted)
assert _rc == 198
ado uninstall good, from(crafted)
capture confirm file crafted/g/good.ado
assert _rc == 601
ado dir, from(crafted)
