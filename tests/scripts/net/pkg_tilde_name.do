* A package file whose name starts with "~" is refused at install, before
* anything is installed, so that nothing lands where uninstall cannot reach.
version 12
set obs 1
local PLUS home/ado/plus
net from "`c(pwd)'/site"
capture noisily net install tl
assert _rc == 198
capture confirm file `PLUS'/~/~evil.ado
assert _rc == 601
capture confirm file `PLUS'/o/ok.ado
assert _rc == 601
capture confirm file `PLUS'/orvex.trk
assert _rc == 601
* A sound package of the same site installs and uninstalls.
net install ok
confirm file `PLUS'/o/ok.ado
ado uninstall ok
capture confirm file `PLUS'/o/ok.ado
assert _rc == 601
