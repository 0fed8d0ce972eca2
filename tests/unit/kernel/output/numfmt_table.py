#!/usr/bin/env python3
"""Independent model of the number formatter's layout rules; writes the case
table of numfmt_test.cpp (numfmt_table.inc).

The system's %g best fit, significant-digit and scientific forms are its own
rules (not C's printf %g), so they are modelled here from their description:
19 significant digits of |x|, rounding half up on those digits, the column
budget of the best fit, the scientific field of max(w, 8) columns. The fixed
form takes its digits from Python's correctly rounded '%.*f', which is what C's
printf gives. Each row: the bits of the double, the format, the decimal-comma
setting and the expected text.

Run:  python3 tests/unit/kernel/output/numfmt_table.py > tests/unit/kernel/output/numfmt_table.inc
"""
import struct

DOT = 2.0 ** 1023
WORK = 26


def bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def from_bits(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]


def missing(letter):
    """'.' for None, else .a .. .z."""
    k = 0 if letter is None else ord(letter) - ord('a') + 1
    return from_bits(0x7FE0000000000000 | (k << 40))


# ---- digits ----

def digits19(x):
    """(digits string of 19, exponent e with x = 0.d1d2.. * 10^e)."""
    if x == 0:
        return '0' * 19, 1
    t = '%.18e' % abs(x)
    mant, ex = t.split('e')
    return mant.replace('.', ''), int(ex) + 1


def round_n(d, e, n):
    """Keep n digits, half up on the next digit, carry leftwards."""
    if n >= 19:
        return d, e
    up = d[n] >= '5'
    kept = list(d[:n])
    if up:
        i = n - 1
        while i >= 0 and kept[i] == '9':
            kept[i] = '0'
            i -= 1
        if i >= 0:
            kept[i] = chr(ord(kept[i]) + 1)
        else:
            kept = ['1'] + ['0'] * (n - 1)
            e += 1
    return ''.join(kept) + '0' * (19 - n), e


def group3(s, sep=','):
    out = ''
    for i, c in enumerate(s):
        if i > 0 and (len(s) - i) % 3 == 0:
            out += sep
        out += c
    return out


def pad(body, w, left):
    return body.ljust(w) if left else body.rjust(w)


# ---- the forms ----

def best_fit(x, w, seps, left):
    d, e = digits19(x)
    lz = max(0, -e)
    n = w - 2 - lz
    if seps and e > 3:
        n -= (e - 1) // 3
    if n < 1 or n < max(2, w - 6) or e > n:
        return None
    d, e = round_n(d, e, n)
    if e > n:
        return None
    d += '0' * max(0, e - 19)  # integer digits beyond the 19 held are zeros
    ip = d[:max(0, e)]
    if seps and e > 3 and len(group3(ip)) <= w - 1:
        ip = group3(ip)
    frac = d[max(0, e):n].rstrip('0')
    zeros = max(0, -e)
    length = 1 + len(ip) + (1 + zeros + len(frac) if frac else 0)
    if length > w:
        return None
    body = ip + ('.' + '0' * zeros + frac if frac else '')
    if x < 0:
        body = '-' + body
    elif not left:
        body = ' ' + body
    return pad(body, w, left)


def scientific(x, w, dec, left):
    d, e = digits19(x)
    field = max(w, 8)
    after = field - (8 if (e > 100 or e < -98) else 7)
    if 1 <= dec < after:
        after = dec
    d, e = round_n(d, e, after + 1)
    ex = e - 1
    body = d[0] + '.' + d[1:after + 1] + 'e' + ('-' if ex < 0 else '+') + '%02d' % abs(ex)
    if x < 0:
        body = '-' + body
    elif not left:
        body = ' ' + body
    return pad(body, field, left)


def significant(x, w, dec, seps, left):
    w = max(w, 4)
    dd = min(max(dec, 2), w - 2)
    _, e = digits19(x)
    three = e > 100 or e < -98
    cols = None
    if e > 0:
        if e > w - 2:
            cols = None
        elif e > dd:
            cols = e + 2
        else:
            cols = min(dd + 2, w)
    elif dd > w - 6:
        if dd + 2 - e <= w:
            cols = dd + 2 - e
        elif e >= -6:
            cols = w
    elif e > -5 and dd + 2 - e <= w:
        cols = dd + 2 - e
    if cols is not None:
        t = best_fit(x, cols, False, left) or scientific(x, cols, 0, left)
        if seps and len(t) < w:
            core = t.strip()
            neg = core.startswith('-')
            digits = core[1:] if neg else core
            ip = ''
            while ip != digits and digits[len(ip)].isdigit():
                ip += digits[len(ip)]
            grouped = ('-' if neg else '') + group3(ip) + digits[len(ip):]
            room = w - 1 if (not left and x >= 0) else w
            if len(grouped) <= room:
                t = ('' if left or x < 0 else ' ') + grouped
    else:
        field = dd + (7 if three else 6)
        t = scientific(x, field if field <= w else w, 0, left)
    return pad(t.strip() if left else t, w, left)


def fixed(x, w, dec, seps, left, zero):
    d, e = digits19(x)
    if e > 0:
        allow = (1 if x >= 0 else 0) + (1 if dec == 0 else 0)
        if e > w - dec - 2 + allow:
            need = e + dec + 2 - allow
            if need > 8:
                return scientific(x, w, dec, left)
            w = need
    if zero:
        return '%0*.*f' % (w, dec, x)
    t = '%*.*f' % (w, dec, x)
    if seps:
        core = t.strip()
        neg = core.startswith('-')
        digits = core[1:] if neg else core
        ip = digits.split('.')[0]
        grouped = ('-' if neg else '') + group3(ip) + digits[len(ip):]
        if len(grouped) <= w:
            t = grouped.rjust(w)
    if left:
        t = t.lstrip().ljust(w)
    return t


def missing_text(x):
    b = bits(x)
    code = (b >> 40) & 0xFF
    low = b & ((1 << 40) - 1)
    if code == 0:
        return '.'
    if code > 26:
        return '.z_'
    return '.' + chr(ord('a') + code - 1) + ('_' if low else '')


def hex21(x):
    b = bits(x)
    biased = (b >> 52) & 0x7FF
    mant = b & ((1 << 52) - 1)
    ex = -1023 if biased == 0 else biased - 1023
    return '%s%d.%013xX%s%03x' % ('-' if b >> 63 else '+', 0 if biased == 0 else 1, mant,
                                  '-' if ex < 0 else '+', abs(ex))


def model(fmt, x, dp):
    if x == 0:
        x = 0.0
    if fmt == '%21x':
        return hex21(x)
    if fmt in ('%16H', '%16L'):
        raw = struct.pack('<d', x)
        return (raw[::-1] if fmt[-1] == 'H' else raw).hex()
    if fmt in ('%8H', '%8L'):
        raw = struct.pack('<f', x)
        return (raw[::-1] if fmt[-1] == 'H' else raw).hex()
    left = fmt[1] == '-'
    body = fmt[2:] if left else fmt[1:]
    if x >= DOT:
        wtxt = ''
        for c in body:
            if not c.isdigit():
                break
            wtxt += c
        width = int(wtxt)
        return pad(missing_text(x), width, left)
    zero = body.startswith('0')
    wtxt = ''
    i = 0
    while body[i].isdigit():
        wtxt += body[i]
        i += 1
    w = int(wtxt)
    comma = body[i] == ','
    i += 1
    dtxt = ''
    while body[i].isdigit():
        dtxt += body[i]
        i += 1
    dec = int(dtxt)
    typ = body[i]
    seps = body[i + 1:] == 'c'
    zero = zero and typ == 'f' and not seps
    extra = 0
    if w > WORK:
        extra = w - WORK
        w = WORK
    if dec > w:
        dec = 0
    if typ == 'f':
        t = fixed(x, w, dec, seps, left, zero)
    elif typ == 'g' and dec == 0:
        t = best_fit(x, w, seps, left)
        if t is None and seps:
            t = best_fit(x, w, False, left)
        if t is None:
            t = scientific(x, w, 0, left)
    elif typ == 'g':
        t = significant(x, w, dec, seps, left)
    else:
        t = scientific(x, w, dec, left)
    if comma or dp:
        t = t.translate(str.maketrans('.,', ',.'))
    if extra:
        t = t + ' ' * extra if left else ' ' * extra + t
    return t


CASES = [
    # best fit at several widths
    ('%9.0g', [0.0, -0.0, 1.0, -1.0, 123456789.0, 12345.0, 0.00123, 0.0000015, 1 / 3, 2 / 3,
               -1 / 3, 1e-5, 123456.7, 1234567.0, 99999999.0, 999999.95, 0.5, -0.5, 1e20,
               -1e20, 1e100, 1e-100, 9.9999999e99, 3.14159265, 100.0, 1e15, 5e-324,
               1.7976931348623157e308, 0.1, 0.000123456789, 0.99999999, 1234567.8]),
    ('%10.0g', [1 / 3, 123456789.0, 1234567890.0, 0.0001234, -0.0001234, 0.00001234,
                99999.99995, 2.5e-7]),
    ('%8.0g', [1 / 3, 12345678.0, 123456789.0, -1234567.0, 0.001]),
    ('%18.0g', [1 / 3, 2 / 3, 123456789012345.0, 1e20, 1e-6, 0.1 + 0.2, 1e16,
                12345678901234567.0, -0.00001234, 1e-300]),
    ('%11.0g', [1210.0 / 100, 1 / 7]),
    ('%-9.0g', [1.0, -1.0, 123456789.0, 0.00123, 1e-100]),
    ('%11.0gc', [1234567.0, -1234567.0, 12345.678]),
    ('%10.0gc', [1234567.0, 1234.0]),
    ('%12.0gc', [-1234567.89, 123456789.0]),
    ('%-12.0gc', [1234567.0]),
    # significant digits
    ('%9.3g', [3.14159, -3.14159, 1234.5, 0.000123456, 1e10, 0.0]),
    ('%-9.3g', [3.14159, -0.5]),
    ('%9.4g', [0.000123456, 123456789.0, 0.5]),
    ('%12.5g', [1234.56789, 0.0123456789, 123456.0, 1e-8]),
    ('%12.5gc', [1234.56789, 123456.0]),
    ('%7.2g', [0.001234, 12345.0, 1.5]),
    # fixed
    ('%9.2f', [3.14159, -3.14159, 0.0, 1234.5, 0.005, 0.015, 0.125, 1e10, 123456.789,
               -123456.789, 2.675]),
    ('%5.1f', [123456.7, 1234567.1, 3.25]),
    ('%-9.2f', [3.14159, -2.5]),
    ('%9.0f', [2.5, 3.5, -0.4, 123456789.0]),
    ('%9.2fc', [1234.5, 1234567.5, -1234.5, 12.0]),
    ('%-12.2fc', [1234567.891]),
    ('%12.2fc', [1234567.891, -9999999.999]),
    ('%09.2f', [-1.5, 1.5, 123.456, 0.0]),
    ('%-09.2f', [-1.5]),
    ('%9,2f', [1234.5, -0.5]),
    ('%9,2fc', [1234.5]),
    ('%10,0g', [0.5, 1234.25]),
    # scientific
    ('%12.4e', [3.14159, -3.14159e-10, 1e100, 0.0, 6.02214076e23, 9.99995e99, 1.5e-200]),
    ('%10.2e', [123456.0, -0.000123]),
    ('%9.0e', [1.0, 123456789.0]),
    ('%-12.4e', [3.14159, -3.14159]),
    # widths above 26
    ('%30.0g', [1 / 3, -1 / 3, 1e300]),
    ('%-30.0g', [1 / 3, 1e22]),
    # integer parts of 20 digits and more (beyond the 19 held)
    ('%24.17g', [1e19, 1e20, 1.2345e20, -3e19, 5.5e19, 1.24e23]),
    ('%-24.17g', [1e20]),
    ('%30.0g', [1e22, 1.24e23, -9.87654321e21, 1e19]),
    ('%26.0g', [1e24, -1e23]),
    ('%40.0gc', [1e20]),
    ('%30.5g', [1e21]),
    ('%30.2f', [3.14159, 12345678901234567890.0]),
    ('%40.0gc', [1234567.0]),
    ('%26.0g', [0.1, 1 / 3, 1234567.0, -2.5e-5]),
    ('%-26.0gc', [1234567.25]),
    # hexadecimal forms
    ('%21x', [1.0, 0.0, -0.0, -2.5, 0.1, 1e-310, DOT, 2.0 ** -1022]),
    ('%16H', [1.5, -0.1]),
    ('%16L', [1.5]),
    ('%8H', [1.5, 0.1]),
    ('%8L', [1.5]),
    # missing values
    ('%9.0g', [DOT, missing('a'), missing('z')]),
    ('%9.2f', [missing('a')]),
    ('%-9.0g', [DOT, missing('b')]),
    ('%12.4e', [missing('q')]),
    ('%30.0g', [missing('c')]),
    ('%-30.0g', [DOT]),
]

# Missing codes with stray low bits and a code above 26.
ODD_MISSING = [(0x7FE0010000000001, '%9.0g'), (0x7FE01B0000000000, '%9.0g'),
               (0x7FE0000000000001, '%9.0g')]

# Cases with the decimal-comma setting on.
DP_CASES = [
    ('%9.2fc', [1234.5, -1234567.25]),
    ('%9.2f', [1234.5]),
    ('%9.0g', [0.5, 1234.5]),
    ('%11.0gc', [1234567.0]),
    ('%9,2f', [1234.5]),
    ('%12.4e', [3.14159]),
]


def c_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def row(b, fmt, dp):
    x = from_bits(b)
    text = model(fmt, x, dp)
    return '    {0x%016XULL, %s, %d, %s},' % (b, c_string(fmt), dp, c_string(text))


def main():
    print('// Generated by numfmt_table.py: (bits of x, format, dp comma, expected text).')
    for fmt, values in CASES:
        for v in values:
            print(row(bits(v), fmt, 0))
    for b, fmt in ODD_MISSING:
        print(row(b, fmt, 0))
    for fmt, values in DP_CASES:
        for v in values:
            print(row(bits(v), fmt, 1))


if __name__ == '__main__':
    main()
