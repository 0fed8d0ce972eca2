* The Haver built-ins over the fake client library: a library that is not
* there, an empty path, open, close and the aggregation setting
vima: if (_check_for_haver_dll() != -1) exit(9)
vima: if (_haver_set_aggregation(0) != -1) exit(9)
vima: if (_haver_close_db() != -1) exit(9)
local lib : environment ORVEX_FAKE_HAVER_DIR
set haverdll "`lib'/libdlxapi32.so"
vima: if (_check_for_haver_dll() != 0) exit(9)
vima: if (_check_for_haver_dll() != 0) exit(9)
vima: if (_haver_open_db("") != -1) exit(9)
vima: if (_haver_open_db("nosuch.dat") != 1) exit(9)
vima: if (_haver_open_db("db.dat") != 0) exit(9)
vima: if (_haver_set_aggregation(2) != 0) exit(9)
vima: if (_haver_close_db() != 0) exit(9)
vima: if (_haver_close_db() != 1) exit(9)
capture vima: _haver_open_db(1)
if !(_rc == 3254) error 9
capture vima: _haver_set_aggregation("a")
if !(_rc == 3253) error 9
capture vima: _haver_set_aggregation((1, 2))
if !(_rc == 3204) error 9
