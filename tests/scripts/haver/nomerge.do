* A client library lacking DLXSetMergeData: the built-in check gives -2,
* every time
local lib : environment ORVEX_FAKE_HAVER_DIR
set haverdll "`lib'/libdlxapi32_nomerge.so"
vima: if (_check_for_haver_dll() != -2) exit(9)
vima: if (_check_for_haver_dll() != -2) exit(9)
vima: if (_haver_open_db("x") != -1) exit(9)
