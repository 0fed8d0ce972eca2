* import haver, the line the Haver import dialog queues, over haver use and
* the fake client library: series groups of one database, the options the
* dialog writes, the case of the series' names, c(haverdir), and the refusals.
local lib : environment ORVEX_FAKE_HAVER_DIR
set haverdll "`lib'/libdlxapi32.so"

import haver (MA MB)@db.dat
assert _N == 18 & c(k) == 3
confirm variable ma mb time
assert ma[1] == 1 & mb[18] == 26 & time[1] == tm(1990m1)

capture import haver (MA)@db.dat
assert _rc == 18

* the dialog's options: the date range, the time variable, not-available
* values and the case
import haver (MA)@db.dat, clear fin(1990m6,) tvar(when) hmissing(.a) case(upper)
assert _N == 7 & when[1] == tm(1990m6) & MA[7] == .a
import haver (QA)@db.dat, clear fwithin(1990q1,1990q4) aggmethod(strict)
assert _N == 2 & qa[1] == 20 & time[2] == tq(1990q3)
import haver (MA)@db.dat (MB)@db.dat, clear
confirm variable ma mb

* a relative database is looked for in c(haverdir)
mkdir sub
copy db.dat sub/store.dat
set haverdir "`c(pwd)'/sub"
import haver (QA)@store.dat, clear
assert _N == 4
set haverdir ""

* a database named with $ and a macro reference, quoted as the dialog
* quotes it, is that file (not dZZ.dat)
global b "ZZ"
copy db.dat `"d\$b\`x'.dat"'
import haver (MA)@`"d\$b\`x'.dat"', clear
assert _N == 12 & ma[1] == 1

* series of two databases, a spec without a database, bad options
capture import haver (MA)@db.dat (QA)@other.dat, clear
assert _rc == 198
capture import haver (MA), clear
assert _rc == 198
capture import haver (MA)@db.dat, clear case(mixed)
assert _rc == 198
capture import haver (MA)@db.dat, clear aggmethod(sum)
assert _rc == 198
capture import haver (MA)@db.dat, clear fin(1990m1,) fwithin(1990m1,)
assert _rc == 198
* series of different frequencies are refused by haver use, and the data
* in memory stay
import haver (QA)@db.dat, clear
capture import haver (MA QA)@db.dat, clear
if _rc == 0 error 9
assert _N == 4 & qa[4] == 40
