#!/usr/bin/env python3
"""Independent model of the storage-type narrowing and missing-value mapping
of the dataset's typed cells; prints the table of dataset_test.cpp.

Each row: storage type, the double stored (as its bits), the bytes the cell
must hold (little-endian, as an unsigned integer) and the bits of the double
read back from it."""
import math
import struct

DOT = 2.0 ** 1023


def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def from_bits(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]


def missing(k):
    return from_bits(0x7FE0000000000000 + (k << 40))


def exponent(x):
    return ((bits(x) >> 52) & 0x7FF) - 1023


def code_c(x):
    return (bits(x) >> 40) & 0xFF


def float_bits(y):
    try:
        return struct.unpack('<I', struct.pack('<f', y))[0]
    except OverflowError:
        return 0x7F800000


def store(t, x):
    if t == 'double':
        return bits(x)
    e = exponent(x)
    if t == 'float':
        if -127 <= e <= 126:
            return float_bits(x)
        if e == 1023:
            mant = bits(x) & ((1 << 52) - 1)
            y = from_bits(((1023 + 127) << 52) | mant)
            return float_bits(y)
        if e < -127:
            return 0
        return 0x7F000000
    lim, b, dot, size = {'long': (2147483620, 31, 2147483621, 4),
                         'int': (32740, 15, 32741, 2),
                         'byte': (100, 7, 101, 1)}[t]
    if e == 1023:
        c = code_c(x)
        v = dot + c if c <= 26 else dot
    elif e >= b:
        v = dot
    else:
        tr = math.trunc(x)
        v = tr if tr <= lim else dot
    return v & ((1 << (8 * size)) - 1)


def read(t, raw):
    if t == 'double':
        return raw
    if t == 'float':
        f = struct.unpack('<f', struct.pack('<I', raw))[0]
        if f < 2.0 ** 127:
            return bits(f)
        return 0x7FE0000000000000 | ((raw & 0x7FFFFF) << 29)
    size, dot = {'long': (4, 2147483621), 'int': (2, 32741), 'byte': (1, 101)}[t]
    v = raw - (1 << (8 * size)) if raw >= 1 << (8 * size - 1) else raw
    return bits(float(v)) if v < dot else bits(missing(v - dot))


NAN = float('nan')
CASES = {
    'byte': [100.9, 101, -127.9, -128, 0.0, -0.5, 100.0, missing(1), missing(26), NAN,
             float('inf'), -float('inf'), 1e300, from_bits(0x7FE0000000000000 + (27 << 40)),
             -DOT],
    'int': [32740.5, -32767.5, -32768, 32741, 32740, missing(3), NAN, 1e5, -1e-300],
    'long': [missing(3), 2147483620, 2147483620.9, 2147483621, -2147483647, -2147483648,
             1e10, NAN, -3.7],
    'float': [1e-40, 1e39, missing(26), NAN, 3.14159, -1e-39, 2.0 ** 127 - 2.0 ** 100,
              1.5 * 2.0 ** -127, 3.4e38, DOT, missing(1), -2.5e38, float('inf'),
              from_bits(0x7FEFFFFFFFFFFFFF)],
    'double': [NAN, missing(26), -0.0, 1e-310, 123.456],
}

for t, xs in CASES.items():
    for x in xs:
        raw = store(t, x)
        print('    {ST_%s, 0x%016XULL, 0x%XULL, 0x%016XULL},' %
              (t.upper(), bits(x), raw, read(t, raw)))
