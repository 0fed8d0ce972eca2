* haver use: the messages and return codes of its failures
local lib : environment ORVEX_FAKE_HAVER_DIR
capture noisily haver use db.dat
display _rc
set haverdll "`lib'/libdlxapi32.so"
capture noisily haver use nosuch.dat
display _rc
capture noisily haver use MA using db.dat, hmissing(abc)
display _rc
capture noisily haver use MA using db.dat, tin(1990m1,) twithin(,1990m5)
display _rc
capture noisily haver use MA using db.dat, tin(1990m1)
display _rc
capture noisily haver use MA using db.dat, tin(soon,)
display _rc
capture noisily haver use QA using db.dat, clear twithin(1990q1,1990q3)
display _rc
capture noisily haver use MA using db.dat, clear tin(1991m1,)
display _rc
capture noisily haver use QA MA using db.dat, clear
display _rc
display c(k)
capture noisily haver use time t using db.dat, clear
display _rc
capture noisily haver use E1 using db.dat, clear
display _rc
capture noisily haver use E2 using db.dat, clear
display _rc
capture noisily haver use E3 using db.dat, clear
display _rc
capture noisily haver use E7 using db.dat, clear
display _rc
capture noisily haver use nope using db.dat, clear
display _rc
capture noisily haver use MA nope using db.dat, clear
display _rc
haver use MA using "my db.dat", clear
display _N
