#!/usr/bin/env python3
"""Independent figures for the date, clock and date-format tests, computed
with Python's datetime (proleptic Gregorian calendar) and the published
leap-second list; writes tests/unit/dates_table.inc.

Run: python3 tests/unit/kernel/output/dates_table.py [path of leap-seconds.list]
(the list ships with the tzdata package as /usr/share/zoneinfo/leap-seconds.list).
"""
import datetime as dt
import os
import random
import sys

EPOCH = dt.date(1960, 1, 1)
EPOCH_T = dt.datetime(1960, 1, 1)
MONTHS = ["January", "February", "March", "April", "May", "June", "July",
          "August", "September", "October", "November", "December"]
DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]
MISSING = "M"


def dayno(d):
    return d.toordinal() - EPOCH.toordinal()


def date_of(n):
    return dt.date.fromordinal(EPOCH.toordinal() + n)


def dow(d):
    return d.isoweekday() % 7  # Sunday 0


def week_of_year(d):
    return min((d - dt.date(d.year, 1, 1)).days // 7, 51) + 1


def leap_days(path):
    """Days whose last minute had 61 seconds, from the NTP-stamped list."""
    rows = []
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        ntp, off = line.split()[:2]
        rows.append((int(ntp), int(off)))
    base = dt.date(1900, 1, 1)
    days = []
    for (ntp, off), (_, prev) in zip(rows[1:], rows[:-1]):
        assert off == prev + 1
        days.append(base + dt.timedelta(days=ntp // 86400) - dt.timedelta(days=1))
    return days


def tc_of(t):
    """%tc milliseconds of a naive datetime."""
    delta = t - EPOCH_T
    return (delta.days * 86400 + delta.seconds) * 1000 + delta.microseconds // 1000


def tC_of(t, leaps, leap_second=False):
    """%tC milliseconds: %tc plus one second for each leap second before t."""
    before = sum(1 for L in leaps
                 if dt.datetime(L.year, L.month, L.day) + dt.timedelta(days=1) <= t)
    ms = tc_of(t) + 1000 * before
    return ms + 1000 if leap_second else ms


def cstr(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def justify(text, width, just):
    text = text.strip(" ")
    if len(text) >= width:
        return text
    gap = width - len(text)
    if just > 0:
        return " " * gap + text
    if just < 0:
        return text + " " * gap
    before = (gap + 1) // 2
    return " " * before + text + " " * (gap - before)


def num(x):
    return repr(float(x)) if x != MISSING else "M"


def main():
    leap_path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/zoneinfo/leap-seconds.list"
    leaps = leap_days(leap_path)
    rng = random.Random(20240917)
    out = []

    # ---- calendar parts of days ----
    fixed = [dt.date(100, 1, 1), dt.date(100, 2, 28), dt.date(100, 3, 1), dt.date(400, 2, 29),
             dt.date(1582, 10, 4), dt.date(1582, 10, 15), dt.date(1899, 12, 31),
             dt.date(1900, 2, 28), dt.date(1900, 3, 1), dt.date(1959, 12, 31),
             dt.date(1960, 1, 1), dt.date(1960, 2, 29), dt.date(1960, 12, 30),
             dt.date(1960, 12, 31), dt.date(2000, 12, 30), dt.date(2000, 12, 31),
             dt.date(2001, 12, 24), dt.date(2001, 12, 31), dt.date(2009, 1, 5),
             dt.date(2038, 1, 19), dt.date(9999, 12, 31)]
    days = fixed + [date_of(rng.randint(-679350, 2936549)) for _ in range(40)]
    out.append("// day, month, day of month, year, dow, doy, week, quarter, half,")
    out.append("// wofd, mofd, qofd, hofd")
    out.append("static const day_row DAY_ROWS[] = {")
    for d in days:
        y = d.year - 1960
        out.append("    {%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d}," % (
            dayno(d), d.month, d.day, d.year, dow(d), d.timetuple().tm_yday, week_of_year(d),
            (d.month - 1) // 3 + 1, 1 if d.month <= 6 else 2, 52 * y + week_of_year(d) - 1,
            12 * y + d.month - 1, 4 * y + (d.month - 1) // 3, 2 * y + (0 if d.month <= 6 else 1)))
    out.append("};")

    # ---- first days of periods ----
    def first_day(p, per):
        year = 1960 + p // per
        k = p % per
        if not 100 <= year <= 9999:
            return MISSING
        if per == 52:
            return dayno(dt.date(year, 1, 1) + dt.timedelta(days=7 * k))
        return dayno(dt.date(year, 1 + (12 // per) * k, 1))

    periods = [-1, 0, 1, 5, 11, 12, 51, 52, 103, 598, 2000, -93600, -93601, 479999, 480000]
    out.append("// period number, dofw, dofm, dofq, dofh (M: missing)")
    out.append("static const period_row PERIOD_ROWS[] = {")
    for p in periods:
        out.append("    {%d, %s, %s, %s, %s}," % (p, num(first_day(p, 52)), num(first_day(p, 12)),
                                                 num(first_day(p, 4)), num(first_day(p, 2))))
    out.append("};")

    # ---- date display formats ----
    def parts(x, unit):
        if unit == "d":
            return dt.datetime.combine(date_of(x), dt.time())
        if unit == "m":
            return dt.datetime(1960 + x // 12, x % 12 + 1, 1)
        if unit == "q":
            return dt.datetime(1960 + x // 4, 3 * (x % 4) + 1, 1)
        if unit == "h":
            return dt.datetime(1960 + x // 2, 6 * (x % 2) + 1, 1)
        if unit == "w":
            return dt.datetime(1960 + x // 52, 1, 1) + dt.timedelta(days=7 * (x % 52))
        if unit == "y":
            return dt.datetime(x, 1, 1)
        if unit == "c":
            return EPOCH_T + dt.timedelta(milliseconds=x)
        raise ValueError(unit)

    def h12(h):
        return 12 if h % 12 == 0 else h % 12

    # (format, unit, value, width, justification, text from the datetime)
    fmt_cases = [
        ("%td", "d", 0, 9, 1, lambda t: t.strftime("%d") + t.strftime("%b").lower() + "%04d" % t.year),
        ("%td", "d", -1, 9, 1, lambda t: t.strftime("%d") + t.strftime("%b").lower() + "%04d" % t.year),
        ("%td", "d", 14669, 9, 1, lambda t: "%02d%s%04d" % (t.day, t.strftime("%b").lower(), t.year)),
        ("%td", "d", -679350, 9, 1, lambda t: "%02d%s%04d" % (t.day, t.strftime("%b").lower(), t.year)),
        ("%td", "d", 2936549, 9, 1, lambda t: "%02d%s%04d" % (t.day, t.strftime("%b").lower(), t.year)),
        ("%tdDD/NN/CCYY", "d", 0, 10, 1, lambda t: "%02d/%02d/%04d" % (t.day, t.month, t.year)),
        ("%tdDayname,_Month_dd", "d", 0, 23, 1,
         lambda t: "%s, %s %d" % (DAYS[t.isoweekday() % 7], MONTHS[t.month - 1], t.day)),
        ("%-tdDayname,_Month_dd", "d", 17902, 23, -1,
         lambda t: "%s, %s %d" % (DAYS[t.isoweekday() % 7], MONTHS[t.month - 1], t.day)),
        ("%~tdMonth", "d", 0, 9, 0, lambda t: MONTHS[t.month - 1]),
        ("%~tdMonth", "d", 200, 9, 0, lambda t: MONTHS[t.month - 1]),
        ("%tdDAYNAME!|", "d", 3, 10, 1, lambda t: "%-9s|" % DAYS[t.isoweekday() % 7]),
        ("%tddayname_day_Day_Da_da", "d", 17902, 25, 1,
         lambda t: "%s %s %s %s %s" % (DAYS[t.isoweekday() % 7].lower(),
                                       DAYS[t.isoweekday() % 7][:3].lower(),
                                       DAYS[t.isoweekday() % 7][:3], DAYS[t.isoweekday() % 7][:2],
                                       DAYS[t.isoweekday() % 7][:2].lower())),
        ("%tdJJJ-jjj-WW-ww-h-q", "d", 14669 + 300, 17, 1,
         lambda t: "%03d-%d-%02d-%d-%d-%d" % (t.timetuple().tm_yday, t.timetuple().tm_yday,
                                              week_of_year(t.date()), week_of_year(t.date()),
                                              1 if t.month <= 6 else 2, (t.month - 1) // 3 + 1)),
        ("%tdJJJ-jjj-WW-ww", "d", 15, 13, 1,
         lambda t: "%03d-%d-%02d-%d" % (t.timetuple().tm_yday, t.timetuple().tm_yday,
                                        week_of_year(t.date()), week_of_year(t.date()))),
        ("%tdcc+yy_CC+YY", "d", dayno(dt.date(305, 3, 7)), 9, 1,
         lambda t: "%d%d %02d%02d" % (t.year // 100, t.year % 100, t.year // 100, t.year % 100)),
        ("%tdmon_Mon_month_nn/dd", "d", 17000, 23, 1,
         lambda t: "%s %s %s %d/%d" % (t.strftime("%b").lower(), t.strftime("%b"),
                                       MONTHS[t.month - 1].lower(), t.month, t.day)),
        ("%dM_d,_CY", "d", 0, 18, 1, lambda t: "%s %d, %04d" % (MONTHS[t.month - 1], t.day, t.year)),
        ("%tdm", "d", 0, 3, 1, lambda t: t.strftime("%b")),
        ("%tw", "w", 0, 7, 1, lambda t: "%dw%d" % (t.year, week_of_year(t.date()))),
        ("%tw", "w", 51, 7, 1, lambda t: "%dw%d" % (t.year, week_of_year(t.date()))),
        ("%tw", "w", -1, 7, 1, lambda t: "%dw%d" % (t.year, week_of_year(t.date()))),
        ("%tm", "m", 1, 7, 1, lambda t: "%dm%d" % (t.year, t.month)),
        ("%tm", "m", 598, 7, 1, lambda t: "%dm%d" % (t.year, t.month)),
        ("%tm", "m", -13, 7, 1, lambda t: "%dm%d" % (t.year, t.month)),
        ("%tq", "q", -1, 6, 1, lambda t: "%dq%d" % (t.year, (t.month - 1) // 3 + 1)),
        ("%tq", "q", 197, 6, 1, lambda t: "%dq%d" % (t.year, (t.month - 1) // 3 + 1)),
        ("%th", "h", 99, 6, 1, lambda t: "%dh%d" % (t.year, 1 if t.month <= 6 else 2)),
        ("%th", "h", -3, 6, 1, lambda t: "%dh%d" % (t.year, 1 if t.month <= 6 else 2)),
        ("%ty", "y", 2009, 4, 1, lambda t: "%d" % t.year),
        ("%tyCCYY_Month", "y", 1960, 14, 1, lambda t: "%04d %s" % (t.year, MONTHS[t.month - 1])),
        ("%tc", "c", 0, 18, 1, lambda t: t.strftime("%d") + t.strftime("%b").lower() +
         "%04d %02d:%02d:%02d" % (t.year, t.hour, t.minute, t.second)),
        ("%tc", "c", 1543234567891, 18, 1, lambda t: t.strftime("%d") + t.strftime("%b").lower() +
         "%04d %02d:%02d:%02d" % (t.year, t.hour, t.minute, t.second)),
        ("%tc", "c", -1, 18, 1, lambda t: t.strftime("%d") + t.strftime("%b").lower() +
         "%04d %02d:%02d:%02d" % (t.year, t.hour, t.minute, t.second)),
        ("%tcHH:MM:SS.sss", "c", 0, 12, 1, lambda t: "00:00:00.000"),
        ("%tcHH:MM:SS.sss", "c", 45296789, 12, 1,
         lambda t: "%02d:%02d:%02d.%03d" % (t.hour, t.minute, t.second, t.microsecond // 1000)),
        ("%tcHH:MM:SS.s!|.ss", "c", 45296789, 14, 1,
         lambda t: "%02d:%02d:%02d.%d|.%02d" % (t.hour, t.minute, t.second,
                                                t.microsecond // 100000, t.microsecond // 10000)),
        ("%tchh_am", "c", 43200000, 5, 1, lambda t: "%d %s" % (h12(t.hour), "pm")),
        ("%tcHh", "c", 43200000, 2, 1, lambda t: "%02d" % h12(t.hour)),
        ("%tcHh:mm_a.m.", "c", 0, 10, 1, lambda t: "12:0 a.m."),
        ("%tchH:MM_AM!|A.M.", "c", 3600000 * 23 + 60000 * 7, 13, 1,
         lambda t: "%d:%02d %s|%s" % (t.hour, t.minute, "PM", "P.M.")),
        ("%tchh:ss", "c", 3600000 * 13 + 5000, 5, 1, lambda t: "%d:%d" % (h12(t.hour), t.second)),
        ("%tc012", "c", 0, 12, 1, lambda t: "01jan1960 .."),
        ("%tc020", "c", 0, 20, 1, lambda t: "01jan1960 00:00:00"),
        ("%-tc020", "c", 0, 20, -1, lambda t: "01jan1960 00:00:00"),
    ]
    out.append("// value, format, expected text")
    out.append("static const fmt_row FMT_ROWS[] = {")
    for fmt, unit, x, width, just, make in fmt_cases:
        text = justify(make(parts(x, unit)), width, just)
        out.append("    {%r, %s, %s}," % (float(x), cstr(fmt), cstr(text)))
    out.append("};")

    # ---- %tC values around leap seconds ----
    out.append("// %tC value, expected text by %tCDDmonCCYY_HH:MM:SS.sss")
    out.append("static const fmt_row LEAP_FMT_ROWS[] = {")
    for L in [leaps[0], leaps[23], leaps[-1]]:
        last = dt.datetime(L.year, L.month, L.day, 23, 59, 59, 500000)
        C_last = tC_of(last, leaps)
        C_leap = tC_of(dt.datetime(L.year, L.month, L.day, 23, 59, 59, 250000), leaps,
                       leap_second=True)
        nxt = dt.datetime(L.year, L.month, L.day) + dt.timedelta(days=1)
        C_next = tC_of(nxt, leaps)
        for v, t, s60 in [(C_last, last, False), (C_leap, last.replace(microsecond=250000), True),
                          (C_next, nxt, False)]:
            sec = 60 if s60 else t.second
            text = "%02d%s%04d %02d:%02d:%02d.%03d" % (t.day, t.strftime("%b").lower(), t.year,
                                                      t.hour, t.minute, sec, t.microsecond // 1000)
            out.append("    {%r, \"%%tCDDmonCCYY_HH:MM:SS.sss\", %s}," % (float(v), cstr(text)))
    out.append("};")

    # ---- %tc <-> %tC ----
    out.append("// %tc value, its %tC value")
    out.append("static const double COFC_ROWS[][2] = {")
    samples = [dt.datetime(1960, 1, 1), dt.datetime(1972, 6, 30, 23, 59, 59),
               dt.datetime(1972, 7, 1), dt.datetime(1990, 5, 17, 8, 30, 12, 345000),
               dt.datetime(2008, 12, 31, 23, 59, 59), dt.datetime(2009, 1, 1),
               dt.datetime(2017, 1, 1), dt.datetime(2024, 2, 29, 12), dt.datetime(1959, 12, 31)]
    for t in samples:
        out.append("    {%r, %r}," % (float(tc_of(t)), float(tC_of(t, leaps))))
    out.append("};")

    # ---- clock() and Clock() ----
    def v(unit, *args, leap=False):
        t = dt.datetime(*args)
        return tc_of(t) if unit == "c" else tC_of(t, leaps, leap)

    clock_cases = [
        ("c", "31dec2008 23:59:59", "DMYhms", MISSING, v("c", 2008, 12, 31, 23, 59, 59)),
        ("c", "31dec2008 23:59:60", "DMYhms", MISSING, MISSING),
        ("C", "31dec2008 23:59:60", "DMYhms", MISSING, v("C", 2008, 12, 31, 23, 59, 59, leap=True)),
        ("C", "30dec2008 23:59:60", "DMYhms", MISSING, MISSING),
        ("C", "1jan2009 00:00:00", "DMYhms", MISSING, v("C", 2009, 1, 1)),
        ("C", "31dec2008 23:59:59", "DMYhms", MISSING, v("C", 2008, 12, 31, 23, 59, 59)),
        ("c", "5:30pm", "hm", MISSING, v("c", 1960, 1, 1, 17, 30)),
        ("c", "12:15 am", "hm", MISSING, v("c", 1960, 1, 1, 0, 15)),
        ("c", "12:15 p.m.", "hm", MISSING, v("c", 1960, 1, 1, 12, 15)),
        ("c", "13:15 pm", "hm", MISSING, v("c", 1960, 1, 1, 13, 15)),
        ("c", "10:20:30.25", "hms", MISSING, v("c", 1960, 1, 1, 10, 20, 30, 250000)),
        ("c", "10:20:30.5", "hms", MISSING, v("c", 1960, 1, 1, 10, 20, 30, 500000)),
        ("c", "10:20:30.123", "hms", MISSING, v("c", 1960, 1, 1, 10, 20, 30, 123000)),
        ("c", "10:20:30.", "hms", MISSING, v("c", 1960, 1, 1, 10, 20, 30)),
        ("c", "2010-03-04 10:20", "YMDhm", MISSING, v("c", 2010, 3, 4, 10, 20)),
        ("c", "20100304102030", "YMDhms", MISSING, v("c", 2010, 3, 4, 10, 20, 30)),
        ("c", "March 4, 2010 at 10:20", "MDY#hm", MISSING, v("c", 2010, 3, 4, 10, 20)),
        ("c", "04/03/10 10:20", "DM20Yhm", MISSING, v("c", 2010, 3, 4, 10, 20)),
        ("c", "04/03/10", "DMY", 2050, v("c", 2010, 3, 4)),
        ("c", "04/03/99", "DMY", 2050, v("c", 1999, 3, 4)),
        ("c", "04/03/10", "DMY", MISSING, MISSING),
        ("c", "04/03/10", "DM19Y", MISSING, v("c", 1910, 3, 4)),
        ("c", "04/03/10", "DM17Y", MISSING, MISSING),
        ("c", "4 mar 2010 extra", "DMY#", MISSING, v("c", 2010, 3, 4)),
        ("c", "4 mar 2010 extra", "DMY", MISSING, MISSING),
        ("c", "x4mar2010", "?DMY", MISSING, v("c", 2010, 3, 4)),
        ("c", "31feb2010", "DMY", MISSING, MISSING),
        ("c", "24:00", "hm", MISSING, MISSING),
        ("c", "10:60", "hm", MISSING, MISSING),
        ("c", "", "hm", MISSING, MISSING),
        ("c", "10:20", "hmh", MISSING, MISSING),
        ("c", "10:20", "hx", MISSING, MISSING),
        ("d", "4mar2010 10:20", "DMYhm", MISSING, dayno(dt.date(2010, 3, 4))),
        ("c", "1jan0100 00:00:00.001", "DMYhms", MISSING, v("c", 100, 1, 1, 0, 0, 0, 1000)),
        ("c", "31dec9999 23:59:59.999", "DMYhms", MISSING,
         v("c", 9999, 12, 31, 23, 59, 59, 999000)),
    ]
    out.append("// unit, text, mask, top year, expected value (M: missing)")
    out.append("static const clock_row CLOCK_ROWS[] = {")
    for unit, text, mask, top, val in clock_cases:
        out.append("    {'%s', %s, %s, %s, %s}," % (unit, cstr(text), cstr(mask), num(top), num(val)))
    out.append("};")

    # ---- the example business calendar (tests/unit/support/data/example.qvbcal) ----
    def nth_weekday(year, month, weekday, n):
        """n-th (n > 0) or n-th last (n < 0) weekday (Monday 0) of a month."""
        if n > 0:
            d = dt.date(year, month, 1)
            d += dt.timedelta(days=(weekday - d.weekday()) % 7 + 7 * (n - 1))
        else:
            nxt = dt.date(year + month // 12, month % 12 + 1, 1)
            d = nxt - dt.timedelta(days=1)
            d -= dt.timedelta(days=(d.weekday() - weekday) % 7 + 7 * (-n - 1))
        return d

    holidays = {nth_weekday(2010, 5, 0, -1), nth_weekday(2010, 11, 3, 4), dt.date(2010, 7, 5),
                dt.date(2010, 2, 15)}
    xmas = dt.date(2010, 12, 25)
    if xmas.weekday() == 5:
        holidays |= {xmas, xmas - dt.timedelta(days=1)}
    if xmas.weekday() == 6:
        holidays |= {xmas, xmas + dt.timedelta(days=1)}
    business = [d for d in (dt.date(2010, 1, 1) + dt.timedelta(days=k) for k in range(365))
                if d.weekday() < 5 and d not in holidays]
    centre = business.index(dt.date(2010, 1, 4))
    out.append("// business days of the example calendar and their business dates")
    out.append("static const int EXAMPLE_BUSINESS_DAYS[][2] = {")
    for i, d in enumerate(business):
        out.append("    {%d, %d}," % (dayno(d), i - centre))
    out.append("};")

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dates_table.inc")
    with open(path, "w") as f:
        f.write("// Generated by tests/unit/kernel/output/dates_table.py from Python's datetime and the\n")
        f.write("// published leap-second list; do not edit by hand.\n")
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
