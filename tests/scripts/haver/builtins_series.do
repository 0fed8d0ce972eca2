* The Haver built-ins that read series records, walk a database and load a
* series onto the dataset's time variable, over the fake client library
local lib : environment ORVEX_FAKE_HAVER_DIR
set haverdll "`lib'/libdlxapi32.so"
vima:
if (_check_for_haver_dll() != 0 | _haver_open_db("db.dat") != 0) exit(9)
// the complete record; the stamp 631152000 is 1 January 1990 00:00
n = f = l = fr = tm = dt = g = sc = g1 = g2 = d = s = sd = ""
nobs = mag = prec = dif = agg = .
rc = _haver_get_info("", "MONA", n, f, l, nobs, fr, tm, mag, prec, dif, agg, dt, g, sc, g1, g2, d, s, sd)
if (rc != 0 | n != "MONA" | f != "1990m1" | l != "1990m12" | nobs != 12 | fr != "Monthly") exit(9)
if (tm != "01jan1990 00:00:00" | (mag, prec, dif, agg) != (4, 2, 1, 1)) exit(9)
if ((dt, g, sc, g1, g2) != ("LEVEL", "ABCD", "USECON", "111", "222")) exit(9)
if ((d, s, sd) != ("Monthly series A", "Haver", "Source text")) exit(9)
// a stamp that does not convert gives the library's code and no outputs
if (_haver_get_info("", "QTRB", n, f, l, nobs, fr, tm, mag, prec, dif, agg, dt, g, sc, g1, g2, d, s, sd) != 1) exit(9)
if (n != "MONA" | nobs != 12) exit(9)
if (_haver_get_info("", "NOPE", n, f, l, nobs, fr, tm, mag, prec, dif, agg, dt, g, sc, g1, g2, d, s, sd) != 1) exit(9)
if (n != "MONA") exit(9)
// the walk: every series in order, then a nonzero result
rc = _haver_get_next_var("", "", n, f, l, nobs, fr, tm, mag, prec, dif, agg, dt, g, sc, g1, g2, d, s, sd)
if (rc != 0 | n != "MONA" | l != "1990m12") exit(9)
name = ""
fst = lst = freq = ag = .
if (_haver_get_next_var_fast("", "MONA", name, fst, lst, freq, ag) != 1 | name != "") exit(9)
if (_haver_get_next_var_fast("", "QTRB", name, fst, lst, freq, ag) != 0) exit(9)
// Friday 5 January 1990 is day 10962
if (name != "WKF" | (fst, lst, freq, ag) != (10962, 10983, 55, 0)) exit(9)
if (_haver_get_next_var_fast("", "WKF", name, fst, lst, freq, ag) == 0 | name != "WKF") exit(9)
// 1990m1 is month 360
if (_haver_get_info_fast("", "MONA", fst, lst, freq, ag) != 0 | (fst, lst, freq, ag) != (360, 371, 40, 1)) exit(9)
if (_haver_get_info_fast("", "QTRB", fst, lst, freq, ag) != 1 | fst != 360) exit(9)
end
* Argument checks
capture vima: _haver_get_info_fast("", "ELEVENCHARS", fst, lst, freq, ag)
if _rc != 3900 error 9
capture vima: _haver_get_info_fast("", "MONA", fst, lst, freq, "x")
if _rc != 3253 error 9
capture vima: _haver_get_info_fast("", "MONA", fst, lst, freq, (1, 2))
if _rc != 3204 error 9
capture vima: _haver_get_info_fast("", 1, fst, lst, freq, ag)
if _rc != 3254 error 9

* Monthly to quarterly onto a quarterly time variable: the library's
* quarterly values, not-available as navalue, the flag set where loaded
set obs 5
generate q = tq(1989q4) + _n - 1
generate byte flag = 0
vima: if (_haver_load_data("db.dat", "MONA", "mq", 120, 123, 30, -1, 1, 2) != 0) exit(9)
assert mq[1] == . & mq[2] == 2 & mq[3] == 5 & mq[4] == 8 & mq[5] == -1
assert flag[1] == 0 & flag[2] == 1 & flag[5] == 1
assert "`: variable label mq'" == "Monthly series A"
assert "`mq[Series]'" == "MONA" & "`mq[Frequency]'" == "Monthly"
assert "`mq[StartDate]'" == "1990m1" & "`mq[EndDate]'" == "1990m12"
assert "`mq[Source]'" == "Haver" & "`mq[HaverDB]'" == "db.dat" & "`mq[Path]'" == ""
assert "`mq[DateTimeMod]'" == "01jan1990 00:00:00" & "`mq[Magnitude]'" == "4"
* a requested span narrower than the series
vima: if (_haver_load_data("", "MONA", "mq2", 121, 122, 30, -1, 1, 2) != 0) exit(9)
assert mq2[2] == . & mq2[3] == 5 & mq2[4] == 8 & mq2[5] == .
* an empty source falls back to the source code
vima: if (_haver_load_data("", "QTRB", "qq", ., ., 30, -1, 1, 2) != 0) exit(9)
assert qq[3] == 10 & qq[5] == 30 & "`qq[Source]'" == "X" & "`qq[DateTimeMod]'" == "-1"
* the failures as results
vima:
if (_haver_load_data("", "QTRB", "qm", ., ., 40, -1, 1, 2) != 4) exit(9)
if (_haver_load_data("", "NOPE", "x", ., ., 30, -1, 1, 2) != 1) exit(9)
if (_haver_load_data("", "MONA", "x", ., ., 0, -1, 1, 2) != -1) exit(9)
if (_haver_load_data("", "MONA", "mq", ., ., 30, -1, 1, 2) != 3) exit(9)
if (_haver_load_data("", "MONA", "1bad", ., ., 30, -1, 1, 2) != 3) exit(9)
if (_haver_load_data("", "MONA", "x", 200, 210, 30, -1, 1, 2) != 5) exit(9)
end
capture vima: _haver_load_data("", "MONA", 34 * "x", ., ., 30, -1, 1, 2)
if _rc != 3900 error 9
confirm new variable qm x

* A weekly series at frequency 55 onto a daily time variable: every
* seventh observation and its flag
clear
set obs 30
generate d = td(01jan1990) + _n - 1
generate byte flag = 0
vima: if (_haver_load_data("/data/haver/db.dat", "WKF", "w", ., ., 55, ., 1, 2) != 0) exit(9)
assert w[5] == 1 & w[12] == 2 & w[19] == 3 & w[26] == 4 & d[26] == td(26jan1990)
count if !missing(w)
assert r(N) == 4
count if flag
assert r(N) == 4 & flag[12] == 1
assert "`w[Path]'" == "/data/haver" & "`w[HaverDB]'" == "db.dat" & "`w[cdow]'" == "Friday"
* a weekly span (8 to 24 January) moved onto the series' Fridays
vima: if (_haver_load_data("", "WKF", "w2", 10965, 10981, 55, ., 1, 2) != 0) exit(9)
assert w2[12] == 2 & w2[19] == 3 & w2[5] == . & w2[26] == .
* no observations
clear
vima: if (_haver_load_data("", "MONA", "x", ., ., 30, -1, 1, 2) != 6) exit(9)
