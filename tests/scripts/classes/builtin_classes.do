* Classes compiled into the system: odbc__info is declared on first use;
* null and grid take their members from class files but run native programs.
quietly set obs 1
.o = .odbc__info.new
.o.TABLE = {"t1", "t2"}
assert `.o.TABLE.arrnels' == 2 & `.o.VARIABLES.arrnels' == 0
.o2 = .odbc__info.new
assert `.o2.TABLE.arrnels' == 0
capture noisily class odbc__info { double x }
assert _rc == 110
program list odbc__info
capture noisily odbc__info
assert _rc == 199

* The native new of null does nothing, though the class file has one; this
* case's null.class is put ahead of the one that ships with the program.
sysdir set UPDATES "`c(pwd)'/"
global null_new_ran 0
.n = .null.new
assert `.n.touched' == 0 & $null_new_ran == 0

* grid._shift_at moves the extents at or after x up by one.
.g = .grid.new
.g._shift_at .g row 3
assert `.g.minrow' == 2 & `.g.maxrow' == 6
.g._shift_at .g col 9
assert "`.g.mincol'" == "." & `.g.maxcol' == 10
.g._shift_at .g row .
assert `.g.minrow' == 2 & `.g.maxrow' == 6
* A suffix longer than 30 characters, or no such object: nothing happens.
.g._shift_at .g abcdefghijabcdefghijabcdefghija 0
assert `.g.minrow' == 2
.g._shift_at .nosuch row 0
foreach bad in ".g row" ".g row x" ".g row 1 extra" {
    capture noisily .g._shift_at `bad'
    assert _rc == 198
}
* The number may carry its sign, and the path its subscripts.
.g._shift_at .g row -1
assert `.g.minrow' == 3 & `.g.maxrow' == 7
.gs = {.grid.new}
.g._shift_at .gs[1] row 2
assert `.gs[1].minrow' == 3 & `.gs[1].maxrow' == 6
