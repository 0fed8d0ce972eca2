#!/usr/bin/env python3
"""Independent figures for settings_test.cpp and memory_tuning_test.cpp.

Memory amounts: digits, an optional point and up to three digits, an optional
unit letter k, m or g (a fraction needs a unit); the fraction counts as
thousandths of the unit, rounded down; the result must fit 32 bits unsigned.

Legacy proxy passwords: the record is 4 filler bytes, the length byte, the
password and a zero byte, stored as q(k) = p(k) + T(k) + T(k-1) + T(k-2) +
T(k-3) with T(k+1) = T(k) + p(k), all modulo 256, in lower-case hexadecimal.
"""
import re

UNITS = {"k": 1024, "m": 1 << 20, "g": 1 << 30}


def amount(text):
    t = text.strip()
    m = re.fullmatch(r"(\d+)(?:\.(\d*))?([kKmMgG]?)", t)
    if not m or len(t) > 80:
        return None
    whole, frac, unit_letter = m.groups()
    frac = frac or ""
    if len(whole) > 10 or int(whole) > 2**32 - 1 or len(frac) > 3:
        return None
    unit = UNITS[unit_letter.lower()] if unit_letter else 1
    if unit == 1 and frac:
        return None
    thousandths = int(frac) * [1, 100, 10, 1][len(frac)] if frac else 0
    value = int(whole) * unit
    if value > 2**32 - 1:
        return None
    if unit > 1:
        value += thousandths * unit // 1000
    return value if value <= 2**32 - 1 else None


def scramble(password, filler):
    p = bytearray(filler) + bytes([len(password)]) + password.encode() + b"\x00"
    t = [0]
    out = []
    for k, b in enumerate(p):
        sums = t[k] + sum(t[k - j] for j in (1, 2, 3) if k - j >= 0)
        out.append((b + sums) % 256)
        t.append((t[k] + b) % 256)
    return bytes(out).hex()


if __name__ == "__main__":
    for text in ["16m", "1.5g", "1.05m", ".5k", "1.5", "12x", "512", "64M", "4294967296",
                 "4294967295", " 2k ", "1.0005k", "4g", "3.999g", "1.g", "0", "7.25K", ""]:
        print(repr(text), amount(text))
    print(scramble("secret", b"\x11\x22\x33\x44"))
    print(scramble("p@ss w0rd!", b"\x9a\x01\xff\x7e"))
