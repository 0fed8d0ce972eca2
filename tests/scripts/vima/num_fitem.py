"""Independent reader and writer of the fputmatrix()/fgetmatrix() item format.

    python3 num_fitem.py dump FILE     prints every item of FILE, one record a line
    python3 num_fitem.py fixture PREFIX  writes the fixtures of num_fitem.do (PREFIX + big.bin ...)

The fixture holds two items in byte order 1 (most significant byte first):
a 1 x 2 pointer matrix whose elements point to one 1 x 2 real (1.5, -2), the
second element as KEY 2; then a 1 x 2 string matrix ("ab", "").
"""
import struct
import sys


def dump(data):
    pos = 0
    out = []

    def take(n):
        nonlocal pos
        if pos + n > len(data):
            raise ValueError("short item at %d" % pos)
        b = data[pos:pos + n]
        pos += n
        return b

    while pos < len(data):
        assert take(6) == b"MOTOP\0"
        version, order = take(2)
        e = ">" if order == 1 else "<"
        out.append("item version %d order %d" % (version, order))

        def obj(depth):
            assert take(4) == b"OBJ\0"
            kind = take(1)[0]
            name = take(33).split(b"\0")[0].decode()
            seq = struct.unpack(e + "i", take(4))[0]
            assert take(4) == b"MAT\0"
            letter = chr(take(1)[0])
            rows, cols = struct.unpack(e + "ii", take(8))
            out.append("%sOBJ kind %d name '%s' seq %d %s %dx%d" % ("  " * depth, kind, name, seq, letter, rows, cols))
            n = rows * cols
            if letter == "R":
                out.append("%s  %s" % ("  " * depth, list(struct.unpack(e + "%dd" % n, take(8 * n)))))
            elif letter == "C":
                out.append("%s  %s" % ("  " * depth, list(struct.unpack(e + "%dd" % (2 * n), take(16 * n)))))
            elif letter == "S":
                for _ in range(n):
                    ln = struct.unpack(e + "i", take(4))[0]
                    out.append("%s  '%s'" % ("  " * depth, take(ln).decode()))
            else:
                for _ in range(n):
                    m = take(4)
                    if m == b"NUL\0":
                        out.append("%s  NUL" % ("  " * depth))
                    elif m == b"KEY\0":
                        out.append("%s  KEY %d" % ("  " * depth, struct.unpack(e + "i", take(4))[0]))
                    else:
                        assert m == b"NEW\0"
                        out.append("%s  NEW" % ("  " * depth))
                        obj(depth + 1)
            assert take(4) == b"TAM\0" and take(4) == b"JBO\0"

        obj(0)
        assert take(6) == b"POTOM\0"
        out.append("end at byte %d" % pos)
    return out


def fixture():
    def objhead(seq, letter, rows, cols):
        return (b"OBJ\0" + b"\1" + b"\0" * 33 + struct.pack(">i", seq) + b"MAT\0" +
                letter + struct.pack(">ii", rows, cols))
    tail = b"TAM\0JBO\0"
    inner = objhead(2, b"R", 1, 2) + struct.pack(">dd", 1.5, -2.0) + tail
    item1 = (b"MOTOP\0\0\1" + objhead(1, b"P", 1, 2) + b"NEW\0" + inner +
             b"KEY\0" + struct.pack(">i", 2) + tail + b"POTOM\0")
    item2 = (b"MOTOP\0\0\1" + objhead(1, b"S", 1, 2) + struct.pack(">i", 2) + b"ab" +
             struct.pack(">i", 0) + tail + b"POTOM\0")
    return item1 + item2


def little(seq, letter, rows, cols):
    return (b"OBJ\0" + b"\1" + b"\0" * 33 + struct.pack("<i", seq) + b"MAT\0" +
            letter + struct.pack("<ii", rows, cols))


def nested(depth):
    s = b"MOTOP\0\0\2"
    for k in range(1, depth + 1):
        s += little(k, b"P", 1, 1) + b"NEW\0"
    s += little(depth + 1, b"R", 1, 1) + struct.pack("<d", 1.0) + b"TAM\0JBO\0"
    return s + b"TAM\0JBO\0" * depth + b"POTOM\0"


def damaged():
    good = b"MOTOP\0\0\2" + little(1, b"R", 0, 0) + b"TAM\0JBO\0POTOM\0"
    badkey = (b"MOTOP\0\0\2" + little(1, b"P", 1, 1) + b"KEY\0" + struct.pack("<i", 5) +
              b"TAM\0JBO\0POTOM\0")
    return {"order3.bin": good.replace(b"\0\0\2", b"\0\0\3", 1), "badkey.bin": badkey,
            "deep400.bin": nested(400), "deep600.bin": nested(600)}


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        print("\n".join(dump(open(sys.argv[2], "rb").read())))
    else:
        # argv[2]: the fixture prefix, e.g. tests/scripts/vima/num_fitem.fixture.
        open(sys.argv[2] + "big.bin", "wb").write(fixture())
        for name, data in damaged().items():
            open(sys.argv[2] + name, "wb").write(data)
