* set haverdll and set haverdir check their paths; a library lacking an
* entry makes haver fail with 684, and again without a message
local lib : environment ORVEX_FAKE_HAVER_DIR
capture noisily set haverdll nofile
if _rc != 601 error 9
capture noisily set haverdir /nonexistent/dir
if _rc != 601 error 9
set haverdir "`lib'"
set haverdll "`lib'/libdlxapi32_nomerge.so"
capture noisily haver describe db.dat
if _rc != 684 error 9
capture noisily haver describe db.dat
if _rc != 684 error 9
