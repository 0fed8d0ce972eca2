* haver use over the fake client library: spans, time variables, dates of
* each frequency, not-available values, names, labels and characteristics
local lib : environment ORVEX_FAKE_HAVER_DIR
set haverdll "`lib'/libdlxapi32.so"

* Two monthly series that meet: one observation per month of the union
haver use MA MB using db.dat
assert _N == 18
assert time[1] == tm(1990m1) & time[18] == tm(1991m6)
assert MA[1] == 1 & MA[11] == 11 & MA[12] == . & MA[13] == .
assert MB[12] == . & MB[13] == 21 & MB[18] == 26
confirm double variable MA MB time
assert "`: format time'" == "%tm"
assert "`: variable label time'" == "Timeseries Variable"
assert "`: variable label MA'" == "Monthly A"
assert "`_dta[_TStvar]'" == "time" & "`_dta[tis]'" == "time" & "`_dta[_TSitrvl]'" == "1"
assert "`MA[DateTimeMod]'" == "01jan1990"
* a stamp that does not convert is kept as the raw number
assert "`MB[DateTimeMod]'" == "-5"
assert "`MA[Magnitude]'" == "0" & "`MA[DecPrecision]'" == "2"
assert "`MA[DifType]'" == "1" & "`MA[AggType]'" == "1"
assert "`MA[DataType]'" == "LEVEL" & "`MA[Group]'" == "G1" & "`MA[Source]'" == "USECON"

* Data in memory need clear
capture haver use MA using db.dat
assert _rc == 18

* tin() with an open upper bound, and twithin() excluding both bounds
haver use MA MB using db.dat, clear tin(1990m6,)
assert _N == 13 & time[1] == tm(1990m6) & MA[1] == 6 & MB[13] == 26
haver use MA MB using db.dat, clear ti(,1990m3)
assert _N == 3 & time[3] == tm(1990m3) & MA[3] == 3
haver use QA using "db.dat", clear twithin(1990q1,1990q4)
assert _N == 2 & time[1] == tq(1990q2) & time[2] == tq(1990q3)
assert QA[1] == 20 & QA[2] == 30 & "`: format time'" == "%tq"
* a span that takes only the last value of a series
haver use QA using db.dat, clear tin(1990q4,1991q2)
assert _N == 1 & QA[1] == 40 & time[1] == tq(1990q4)

* Weekly series: one observation per day with fill, only the weeks without
haver use WF using db.dat, clear fill
assert _N == 22 & time[1] == td(05jan1990) & "`: format time'" == "%td"
assert WF[1] == 1 & WF[8] == 2 & WF[15] == 3 & WF[22] == 4
count if missing(WF)
assert r(N) == 18
haver use WF using db.dat, clear
assert _N == 4 & time[2] == td(12jan1990) & WF[4] == 4
* a weekly span moved onto the series' Fridays
haver use WF using db.dat, clear tin(08jan1990,24jan1990)
assert _N == 2 & time[1] == td(12jan1990) & WF[1] == 2 & WF[2] == 3

* Business days: Friday is followed by Monday
haver use DB using db.dat, clear
assert _N == 4
assert time[2] == td(05jan1990) & DB[2] == 2 & time[3] == td(08jan1990) & DB[3] == 3

* Not-available values: . by default, hmissing()'s value otherwise
haver use MA using db.dat, clear hmissing(.a)
assert MA[12] == .a & _N == 12
haver use MA using db.dat, clear hm(-99) tvar(when)
assert MA[12] == -99 & when[12] == tm(1990m12)
assert "`_dta[_TStvar]'" == "when"

* A series name that is no variable name becomes var0 (var0 taken: var1)
haver use 1X using db.dat, clear
confirm variable var0
assert "`: variable label var0'" == "Bad name" & var0[2] == 6
haver use var0 1X using db.dat, clear
assert var0[1] == 7 & var1[1] == 5 & "`: variable label var1'" == "Bad name"

* Series named time and t: the time variable falls back to t, then fails
haver use time using db.dat, clear
assert "`_dta[_TStvar]'" == "t" & time[2] == 2 & t[2] == tm(1990m2)
* (a failed load with clear leaves the data in memory as they were)
local n = c(N)
local k = c(k)
capture haver use time t using db.dat, clear
if _rc == 0 | c(N) != `n' | c(k) != `k' | time[2] != 2 error 9

* Names match exactly; unmatched names are reported and the rest loads
haver use ma MA nope using db.dat, clear
confirm variable MA
assert c(k) == 2

* An unquoted path holding "/" is one word, absolute or relative
mkdir sub
copy db.dat sub/db.dat
haver use MA using `c(pwd)'/db.dat, clear
assert _N == 12 & MA[1] == 1
haver use MA MB using sub/db.dat, clear
assert _N == 18
haver describe `c(pwd)'/sub/db.dat
haver describe MA using sub/db.dat, detail
