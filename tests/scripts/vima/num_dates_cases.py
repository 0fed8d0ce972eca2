#!/usr/bin/python3
"""Writes num_dates.do: the Vima date and time built-ins against Python's
datetime arithmetic (days and milliseconds since 01jan1960), and the
business dates of the fixture calendar simple.qvbcal (the weekdays of 2010
with 24dec2010 omitted for the Christmas Saturday) counted here."""
import datetime as dt
import os

EPOCH = dt.date(1960, 1, 1)


def td(d):
    return (d - EPOCH).days


def tc(t):
    return int((t - dt.datetime(1960, 1, 1)).total_seconds() * 1000)


out = ["* Date and time built-ins against num_dates_cases.py (Python's datetime),",
       "* which wrote this file; business dates of the fixture calendar."]
days = [dt.date(2012, 3, 4), dt.date(1960, 1, 1), dt.date(100, 1, 1), dt.date(9999, 12, 31),
        dt.date(2000, 2, 29), dt.date(1959, 12, 31), dt.date(1776, 7, 4)]
for d in days:
    out.append('vima: if (date("%04d-%02d-%02d", "YMD") != %d) exit(9)' % (d.year, d.month, d.day, td(d)))
    out.append('vima: if (date("%d/%d/%04d", "MDY") != %d) exit(9)' % (d.month, d.day, d.year, td(d)))
times = [dt.datetime(2012, 3, 4, 10, 30, 15, 250000), dt.datetime(1960, 1, 1, 0, 0, 0),
         dt.datetime(1955, 6, 30, 23, 59, 59, 999000), dt.datetime(2099, 12, 31, 12, 0, 1)]
for t in times:
    out.append('vima: if (clock("%04d-%02d-%02d %02d:%02d:%02d.%03d", "YMDhms") != %d) exit(9)'
               % (t.year, t.month, t.day, t.hour, t.minute, t.second, t.microsecond // 1000, tc(t)))
    out.append("vima: if (mdyhms(%d, %d, %d, %d, %d, %g) != %d) exit(9)"
               % (t.month, t.day, t.year, t.hour, t.minute, t.second + t.microsecond / 1e6, tc(t)))
    out.append("vima: if (dhms(%d, %d, %d, %g) != %d) exit(9)"
               % (td(t.date()), t.hour, t.minute, t.second + t.microsecond / 1e6, tc(t)))
# monthly and quarterly periods since 1960
out.append('vima: if (monthly("2012m3", "YM") != %d) exit(9)' % ((2012 - 1960) * 12 + 2))
out.append('vima: if (quarterly("1959q4", "YQ") != -1) exit(9)')
out.append('vima: if (yearly("2012", "Y") != 2012 | halfyearly("1961h2", "YH") != 3) exit(9)')

# Business dates: weekdays of 2010, less 24dec2010; centred on 04jan2010.
days2010 = [dt.date(2010, 1, 1) + dt.timedelta(n) for n in range(365)]
business = [d for d in days2010 if d.weekday() < 5 and d != dt.date(2010, 12, 24)]
centre = business.index(dt.date(2010, 1, 4))
for d in [dt.date(2010, 1, 4), dt.date(2010, 3, 15), dt.date(2010, 12, 31), dt.date(2010, 1, 1)]:
    b = business.index(d) - centre
    out.append('vima: if (bofd("simple", %d) != %d) exit(9)' % (td(d), b))
    out.append('vima: if (dofb(%d, "simple") != %d) exit(9)' % (b, td(d)))
out.append('vima: if (bofd("simple", %d) != .) exit(9)' % td(dt.date(2010, 1, 9)))
out.append('vima: if (bofd("simple", %d) != .) exit(9)' % td(dt.date(2010, 12, 24)))
out.append('vima: d = (%s); if (dofb(bofd("simple", d), "simple") != d) exit(9)'
           % ", ".join(str(td(d)) for d in business[::37]))
# Cases written by hand: r-conformability, top years, components out of
# range, calendars that are not found, and the argument checks.
EDGES = r"""* masks and strings by r-conformability, top years, components out of range
vima: D = date(("2012-03-04" \ "2012-04-03"), ("YMD", "YDM", "MDY")); if (D != (19056, 19086, . \ 19086, 19056, .)) exit(9)
capture vima: date(("a", "b" \ "c", "d"), ("YMD", "YDM", "MDY"))
if !(_rc == 3200) error 9
vima: if (date("12-03-04", "YMD", 999) != . | date("12-03-04", "YMD", 10000) != .) exit(9)
vima: if (date("12-03-04", "YMD", 2050) != 19056 | date("", "YMD") != .) exit(9)
vima: if (hms(25, 0, 0) != . | dhms(0, 23, 59, 59.5) != 24 * 60 * 60 * 1000 - 500) exit(9)
vima: if (hms(1, 0, 0) != 60 * 60 * 1000 | Chms(23, 59, 60) != .) exit(9)
vima: if (mdyhms(2, 30, 2012, 0, 0, 0) != . | Cmdyhms(1, 1, 1960, 0, 0, 0) != 0) exit(9)
vima: if (Cdhms(date("2008-12-31", "YMD"), 23, 59, 60) == .) exit(9)
vima: if (hms((1 \ 2), (0, 30), 0) != (3600000, 5400000 \ 7200000, 9000000)) exit(9)
vima: if (bofd("nosuch", (1, 2)) != (., .) | bofd("simple", -679350) != . | bofd("simple", 2936549) != .) exit(9)
capture vima: bofd(1, 2)
if !(_rc == 3254) error 9
capture vima: bofd(("simple", "simple"), 2)
if !(_rc == 3204) error 9
capture vima: dofb("1", "simple")
if !(_rc == 3253) error 9
capture vima: date(1, "YMD")
if !(_rc == 3254) error 9
capture vima: date("2012", "Y", "x")
if !(_rc == 3253) error 9
capture vima: hms("1", 0, 0)
if !(_rc == 3253) error 9
"""

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "num_dates.do"), "w") as fh:
    fh.write("\n".join(out) + "\n")
    fh.write(EDGES)
