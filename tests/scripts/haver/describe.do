* haver describe through the fake client library
set linesize 255
local lib : environment ORVEX_FAKE_HAVER_DIR
capture haver describe db.dat
if _rc != 684 error 9
set haverdll "`lib'/libdlxapi32.so"
haver describe db.dat
haver describe QTRB using db.dat
haver describe MONA using "db.dat", detail
capture haver
if _rc != 198 error 9
capture haver frob db.dat
if _rc != 101 error 9
capture haver describe nosuch.dat
if _rc != 601 error 9
capture haver describe a b
if _rc != 198 error 9
