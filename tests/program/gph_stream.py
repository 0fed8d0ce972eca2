#!/usr/bin/python3
"""Reads a .gph graph stream record by record against its layout: the
4-byte header (129, 132, version, byte order), then records of an opcode
byte and the fields that opcode carries, up to the end record 15. Used by
graph_gph_files.sh to check the files the program writes, independently of
the program's own reader."""
import struct
import sys

# Fields after the opcode: h short, i int, d double, b byte, T short count
# then that many text bytes.
LAYOUT = {
    0: "hhddbbb", 48: "hhhh", 49: "hh", 50: "hh", 51: "hhhh", 52: "hh", 53: "i",
    54: "", 55: "", 56: "T", 57: "hh", 58: "hh", 59: "", 60: "", 61: "hhh",
    62: "hhhh", 66: "iiiiiiii", 67: "iiiiii", 68: "iiiiii", 69: "hhh", 70: "",
    144: "", 145: "", 146: "hhhiiii", 147: "hhh", 149: "hhh", 150: "hhT",
    151: "hhhdd", 152: "hhhhT", 153: "hhhhi", 154: "hhhhd", 155: "hhT",
    156: "T", 157: "hhhhT", 158: "hhhhi",
}
STATE = {}
for sub in (1, 3, 8, 13, 14, 21, 22, 29, 30, 32, 33, 43):
    STATE[sub] = "b"
for sub in (4, 6, 10):
    STATE[sub] = "bbb"
for sub in (2, 12, 36, 40, 41, 42):
    STATE[sub] = "h"
for sub in (7, 11, 16, 17, 18, 19, 23, 24, 25, 26, 37, 38, 39):
    STATE[sub] = "d"
for sub in (27, 28):
    STATE[sub] = "dd"
for sub in (5, 9, 15):
    STATE[sub] = ""
STATE[31] = "T"
SIZES = {"b": 1, "h": 2, "i": 4, "d": 8}


class Stream:
    def __init__(self, data):
        if len(data) < 4 or data[0] != 129 or data[1] != 132:
            raise ValueError("not a graph stream")
        self.version = data[2]
        self.order = "<" if data[3] == 2 else ">"
        self.data = data
        self.pos = 4

    def take(self, code):
        n = SIZES[code]
        if self.pos + n > len(self.data):
            raise ValueError("the stream ends inside a record at %d" % self.pos)
        raw = self.data[self.pos:self.pos + n]
        self.pos += n
        fmt = {"b": "B", "h": "h", "i": "i", "d": "d"}[code]
        return struct.unpack(self.order + fmt, raw)[0]

    def fields(self, layout):
        out = []
        for code in layout:
            if code == "T":
                n = self.take("h")
                if n < 0 or self.pos + n > len(self.data):
                    raise ValueError("bad text length %d at %d" % (n, self.pos))
                out.append(self.data[self.pos:self.pos + n].rstrip(b"\0").decode("latin-1"))
                self.pos += n
            else:
                out.append(self.take(code))
        return out

    def records(self):
        """The records up to and including the first end record: (opcode,
        fields) pairs, state records as (148, [sub-operation, fields...])."""
        out = []
        while True:
            if self.pos >= len(self.data):
                raise ValueError("no end record")
            op = self.data[self.pos]
            self.pos += 1
            if op == 15:
                out.append((15, []))
                return out
            if op == 148:
                sub = self.take("b")
                if sub == 20:
                    n = self.take("h")
                    vals = [self.take("i") for _ in range(n + 1)]
                    out.append((148, [sub, n] + vals))
                    continue
                if sub not in STATE:
                    raise ValueError("unknown state sub-operation %d" % sub)
                out.append((148, [sub] + self.fields(STATE[sub])))
                continue
            if op not in LAYOUT:
                raise ValueError("unknown opcode %d at %d" % (op, self.pos - 1))
            out.append((op, self.fields(LAYOUT[op])))


def read(path):
    with open(path, "rb") as f:
        s = Stream(f.read())
    recs = s.records()
    return s, recs, s.data[s.pos:]


if __name__ == "__main__":
    stream, recs, rest = read(sys.argv[1])
    print("version", stream.version, "records", len(recs), "after the end", list(rest))
    for r in recs:
        print(r)
