# Writes the Excel 5.0/95 (BIFF5) fixture xl_biff5.fixture.old.xls from the
# published record layouts, as Debian's LibreOffice no longer exports that
# format; then LibreOffice (libreoffice-calc-nogui) reads it back to CSV to
# confirm it is a valid BIFF5 workbook. Run once with /usr/bin/python3 here.
import os
import struct
import subprocess
import tempfile


def rec(rid, body):
    return struct.pack("<HH", rid, len(body)) + body


def text8(s, lenfmt):
    b = s.encode("cp1252")
    return struct.pack(lenfmt, len(b)) + b


def bof(dt):
    return rec(0x0809, struct.pack("<HHHH", 0x0500, dt, 0x0DBB, 0x07CC))


def xf(font, fmt, style):
    return rec(0x00E0, struct.pack("<HHHHII", font, fmt, 0xFFF5 if style else 0x0001, 0x20, 0x20C0, 0))


def sheet(cells):
    out = bof(0x0010) + rec(0x0200, struct.pack("<HHHHH", 0, 2, 0, 2, 0))
    for row, col, xfi, value in cells:
        if isinstance(value, str):
            out += rec(0x0204, struct.pack("<HHH", row, col, xfi) + text8(value, "<H"))
        else:
            out += rec(0x0203, struct.pack("<HHHd", row, col, xfi, value))
    return out + rec(0x023E, struct.pack("<HHHI", 0x06B6, 0, 0, 0)) + rec(0x000A, b"")


def book():
    glob = bof(0x0005) + rec(0x0042, struct.pack("<H", 1252))
    glob += rec(0x003D, struct.pack("<HHHHHHHHH", 0, 0, 0x3000, 0x2000, 0x38, 1, 0, 1, 600))
    glob += rec(0x0022, struct.pack("<H", 0))
    for _ in range(4):
        glob += rec(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + text8("Arial", "<B"))
    glob += rec(0x041E, struct.pack("<H", 164) + text8("0.0000", "<B"))
    for _ in range(15):
        glob += xf(0, 0, True)
    glob += xf(0, 0, False) + xf(0, 14, False) + xf(0, 164, False)
    glob += rec(0x0293, struct.pack("<HBB", 0x8000, 0, 0xFF))
    names = ["Old", "Second"]
    bound = [len(glob)]
    glob += rec(0x0085, struct.pack("<IBB", 0, 0, 0) + text8(names[0], "<B"))
    bound.append(len(glob))
    glob += rec(0x0085, struct.pack("<IBB", 0, 0, 0) + text8(names[1], "<B"))
    glob += rec(0x000A, b"")
    sheets = [sheet([(0, 0, 15, "na\u00efve \u20ac"), (0, 1, 15, 42.0), (1, 0, 16, 21916.0), (1, 1, 17, 0.25)]),
              sheet([(1, 1, 15, "x")])]
    data = bytearray(glob)
    for k, sh in enumerate(sheets):
        struct.pack_into("<I", data, bound[k] + 4, len(data))
        data += sh
    return bytes(data)


def compound(name, stream):
    # One stream of at least 4096 bytes, so no mini stream; one FAT sector.
    stream = stream + b"\0" * max(0, 4096 - len(stream))
    nstream = (len(stream) + 511) // 512
    stream += b"\0" * (nstream * 512 - len(stream))
    dir_at, fat_at = nstream, nstream + 1
    fat = [i + 1 for i in range(nstream - 1)] + [0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFD]
    fat += [0xFFFFFFFF] * (128 - len(fat))
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, dir_at, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += struct.pack("<I", fat_at) + b"\xFF" * (4 * 108)

    def entry(nm, typ, child, start, size):
        n = (nm + "\0").encode("utf-16-le")
        return (n + b"\0" * (64 - len(n)) + struct.pack("<HBBIII", len(n), typ, 1, 0xFFFFFFFF, 0xFFFFFFFF, child)
                + b"\0" * 36 + struct.pack("<III", start, size, 0))

    empty = b"\0" * 64 + struct.pack("<HBBIII", 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) + b"\0" * 48
    directory = entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry(name, 2, 0xFFFFFFFF, 0, len(stream)) + empty * 2
    return header + stream + directory + struct.pack("<128I", *fat)


with open("xl_biff5.fixture.old.xls", "wb") as f:
    f.write(compound("Book", book()))

tmp = tempfile.mkdtemp()
subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/profile", "--convert-to",
                "csv", "--outdir", tmp, "xl_biff5.fixture.old.xls"], check=True, stdout=subprocess.DEVNULL)
with open(os.path.join(tmp, "xl_biff5.fixture.old.csv"), encoding="cp1252", errors="replace") as f:
    print(f.read())
