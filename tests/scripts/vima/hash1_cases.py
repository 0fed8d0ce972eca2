#!/usr/bin/python3
"""Writes hash1.do: hash1() of Vima values against the one-at-a-time hash
computed here from the bytes each value feeds in (row-major elements,
doubles in little- or big-endian order, complex real part then imaginary
part, the text of strings, the 8 bytes of a NULL pointer)."""
import os
import struct

M = 0xFFFFFFFF


def oaat(data):
    h = 0
    for b in data:
        h = (h + b) & M
        h = (h + (h << 10)) & M
        h ^= h >> 6
    h = (h + (h << 3)) & M
    h ^= h >> 11
    h = (h + (h << 15)) & M
    return h


def mapped(h, n):
    if n is None:
        return h + 1
    n = int(n)
    if h == M:
        return n
    # the integer part of (n / 4294967295) x h in floating point
    return int((n / 4294967295.0) * h) + 1


def le(*xs):
    return b"".join(struct.pack("<d", x) for x in xs)


def be(*xs):
    return b"".join(struct.pack(">d", x) for x in xs)


CASES = [
    # (Vima arguments, bytes fed, n)
    ('"a"', b"a", None),
    ('""', b"", None),
    ('J(0, 0, .)', b"", None),
    ('"abc"', b"abc", None),
    ('("ab", "c")', b"abc", None),
    ('("ab" \\ "c")', b"abc", None),
    ('1', le(1.0), None),
    ('1, ., 2', le(1.0), None),
    ('1, ., .', le(1.0), None),
    ('1, ., 1', be(1.0), None),
    ('(1, 2 \\ 3, 4)', le(1.0, 2.0, 3.0, 4.0), None),
    ('(1, 2 \\ 3, 4), ., 1', be(1.0, 2.0, 3.0, 4.0), None),
    ('-0.5', le(-0.5), None),
    ('1 + 2i', le(1.0, 2.0), None),
    ('(1 + 2i, 3 - 4i)', le(1.0, 2.0, 3.0, -4.0), None),
    ('1 + 2i, ., 1', be(1.0, 2.0), None),
    ('NULL', bytes(8), None),
    ('"abc", 10', b"abc", 10),
    ('"abc", 2.9', b"abc", 2),
    ('"abc", 1', b"abc", 1),
    ('"the quick brown fox", 2147483647', b"the quick brown fox", 2147483647),
    ('(1, 2 \\ 3, 4), 1000, 2', le(1.0, 2.0, 3.0, 4.0), 1000),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = [
        "* hash1(): the one-at-a-time hash of the bytes of a value, checked",
        "* against hash1_cases.py, which wrote this file; then the argument",
        "* checks and their return codes.",
    ]
    for args, data, n in CASES:
        lines.append("vima: if (hash1(%s) != %d) exit(9)" % (args, mapped(oaat(data), n)))
    lines += [
        "vima: if (hash1(\"x\", 2147483647) > 2147483647) exit(9)",
        "vima",
        "struct pt { real scalar x }",
        "function hash_struct() { struct pt scalar p; return(hash1(p)); }",
        "end",
    ]
    for args, rc in [('"a", 0', 3300), ('"a", -1', 3300), ('"a", 2147483648', 3300),
                     ('"a", ., 3', 3300), ('"a", ., 0', 3300), ('"a", "b"', 3253),
                     ('"a", (1, 2)', 3204), ('"a", ., "1"', 3253), ('"a", ., (1, 2)', 3204)]:
        lines.append("capture vima: hash1(%s)" % args)
        lines.append("if !(_rc == %d) error 9" % rc)
    lines.append("capture vima: hash_struct()")
    lines.append("if !(_rc == 3250) error 9")
    with open(os.path.join(here, "hash1.do"), "w") as f:
        f.write("\n".join(lines) + "\n")


main()
