#!/usr/bin/env python3
"""Writes SAS transport files that no Debian tool writes, from the documented
version-5 layout, for xport_peers.sh:

  two.xpt     two members: ONE (numeric A stored in 3 bytes, character S of
              length 300) with 3 rows, then TWO (numeric B, format DATE) with
              2 rows; the records end in blank padding
  blank.xpt   one character-only member whose last row is all blanks and
              lies wholly in the last record with the padding
  formats.xpf value labels for format MYFMT of member ONE (columns FMTNAME,
              START, LABEL and TYPE)

Usage: xport_fixtures.py DIR
"""
import struct
import sys
from fractions import Fraction


def text(s, n):
    b = (s if isinstance(s, bytes) else s.encode("latin-1"))[:n]
    return b + b" " * (n - len(b))


def ibm(x):
    if x == 0:
        return b"\0" * 8
    sign = 0x80 if x < 0 else 0
    m, e = abs(Fraction(x)), 64
    while m >= 1:
        m, e = m / 16, e + 1
    while m < Fraction(1, 16):
        m, e = m * 16, e - 1
    return bytes([sign | e]) + int(m * 2 ** 56).to_bytes(7, "big")


STAMP = b"01JAN20:00:00:00"


def header(kind, tail):
    return text("HEADER RECORD*******%-8sHEADER RECORD!!!!!!!%s" % (kind, tail), 80)


def namestr(number, name, typ, length, position, fmt=b"", label=b""):
    return (struct.pack(">hhhh", typ, 0, length, number) + text(name, 8) + text(label, 40)
            + text(fmt, 8) + struct.pack(">hhh", 0, 0, 0) + b"  " + b" " * 8
            + struct.pack(">hh", 0, 0) + struct.pack(">i", position) + b"\0" * 52)


def pad(b):
    return b + b" " * (-len(b) % 80)


def library():
    return (header("LIBRARY", "0" * 30)
            + text("SAS     SAS     SASLIB  6.06    bsd4.2", 64) + STAMP
            + STAMP + b" " * 64)


def member(name, variables, rows):
    out = header("MEMBER", "000000000000000001600000000140")
    out += header("DSCRPTR", "0" * 30)
    out += b"SAS     " + text(name, 8) + text("SASDATA 6.06    bsd4.2", 48) + STAMP
    out += STAMP + b" " * 64
    out += text("HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000%04d" % len(variables)
                + "0" * 20, 80)
    out += pad(b"".join(variables))
    out += header("OBS", "0" * 30)
    out += pad(b"".join(rows))
    return out


def main(d):
    s300 = lambda s: text(s, 300)
    one = member("ONE",
                 [namestr(1, "A", 1, 3, 0, b"MYFMT"), namestr(2, "S", 2, 300, 3, b"", b"long text")],
                 [ibm(1.0)[:3] + s300("first"), ibm(2.0)[:3] + s300("x" * 250),
                  b".\0\0" + s300("")])
    two = member("TWO", [namestr(1, "B", 1, 8, 0, b"DATE")],
                 [ibm(19000.0), b"_" + b"\0" * 7])
    with open(d + "/two.xpt", "wb") as f:
        f.write(library() + one + two)
    blank = member("BLANK", [namestr(1, "C", 2, 10, 0)], [text("abc", 10), text("", 10)])
    with open(d + "/blank.xpt", "wb") as f:
        f.write(library() + blank)
    rows = [text("MYFMT", 8) + text("1", 12) + text("one", 40) + text("N", 1),
            text("MYFMT", 8) + text("2", 12) + text("two", 40) + text("N", 1)]
    fmts = member("FORMATS", [namestr(1, "FMTNAME", 2, 8, 0), namestr(2, "START", 2, 12, 8),
                              namestr(3, "LABEL", 2, 40, 20), namestr(4, "TYPE", 2, 1, 60)], rows)
    with open(d + "/formats.xpf", "wb") as f:
        f.write(library() + fmts)


main(sys.argv[1])
