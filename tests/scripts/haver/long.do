* A series longer than the data calls' fixed buffers loads whole, through
* haver use and through _haver_load_data()
local lib : environment ORVEX_FAKE_HAVER_DIR
set haverdll "`lib'/libdlxapi32.so"
haver use LONGD using db.dat
assert _N == 20000 & LONGD[1] == 1 & LONGD[20000] == 20000
assert time[20000] == td(27aug2066) & time[6] == td(08jan1990)
haver use LONGD using db.dat, clear tin(01jan2000,)
assert LONGD[_N] == 20000 & time[1] == td(03jan2000)
generate byte flag = 0
vima: if (_haver_open_db("db.dat") != 0 | _check_for_haver_dll() != 0) exit(9)
* from 3 January 2000 (day 14612) on
vima: if (_haver_load_data("db.dat", "LONGD", "x", 14612, ., 60, ., 2, 3) != 0) exit(9)
assert x == LONGD & flag == 1
* a first day on a weekend (Saturday 1 January 2000, day 14610) starts on Monday
vima: if (_haver_load_data("db.dat", "LONGD", "x2", 14610, ., 60, ., 2, 3) != 0) exit(9)
assert x2 == LONGD
