#!/usr/bin/python3
"""Checks Vima library files from outside and writes the library fixtures
the program cannot write itself. Uses the struct module only.

  vlib_tool.py check LIB NAME...     the layout of LIB, whose members must be NAME... in order
  vlib_tool.py foreign SRC OUT       OUT: SRC's members under a header that says
                                     most significant byte first (byte order 1)
  vlib_tool.py stamp SRC OUT STAMP   OUT: SRC with every member's compile stamp set to STAMP
  vlib_tool.py corrupt SRC DIR       DIR/lbad_*.vlib: damaged copies of SRC (one member each)
  vlib_tool.py structlen SRC DIR     DIR/lbad_struct*.vlib: SRC with the length word of the
                                     first name text of its struct member set out of range

A layout fault prints what is wrong and exits with status 1.
"""
import os
import struct
import sys

MAGIC = bytes([0x81, 0x92, 0xA7, 0xB9])
NAME = 33
MEMBER_HEAD = 18


def ranges(*spec):
    out = set()
    for s in spec:
        if isinstance(s, tuple):
            out.update(range(s[0], s[1] + 1))
        else:
            out.add(s)
    return out


# Operand layouts of the opcodes, as the reversal rewrites them.
PLAIN = ranges(2, 3, (11, 23), 26, 27, 29, 30, 32, 36, (41, 43), 56, (58, 83), (85, 88), 90, 91, 93,
               (112, 118), 139, (150, 155))
ONE = ranges(1, (4, 10), 24, 28, 31, 33, 40, 44, 57, 84, 89, 92, (94, 96), 119, 121, 140)
TWO = ranges(25, 35, 55, 141, 167)
OPND_TEXT = ranges(34, 120, (122, 137), (147, 149), (160, 162))
TEXT = ranges(37, (97, 111), (143, 146), (156, 159))


class Fault(Exception):
    pass


def need(cond, what):
    if not cond:
        raise Fault(what)


def read_header(data):
    need(data[:4] == MAGIC, "magic bytes")
    order = data[4]
    e = "<" if order == 2 else ">"
    version, = struct.unpack_from(e + "h", data, 6)
    n, s = struct.unpack_from(e + "ii", data, 8)
    first = list(struct.unpack_from(e + "%di" % s, data, 16))
    second = list(struct.unpack_from(e + "%di" % s, data, 16 + 4 * s))
    names = [data[16 + 8 * s + NAME * i:16 + 8 * s + NAME * (i + 1)] for i in range(s)]
    classes = [data[16 + 41 * s + NAME * i:16 + 41 * s + NAME * (i + 1)] for i in range(s)]
    return dict(order=order, e=e, version=version, n=n, s=s, first=first, second=second,
                names=names, classes=classes)


def member(data, off, e):
    size, words, eltype, org, kind, stamp = struct.unpack_from(e + "iiihhh", data, off)
    code = data[off + MEMBER_HEAD:off + MEMBER_HEAD + size]
    return dict(size=size, words=words, eltype=eltype, org=org, kind=kind, stamp=stamp, code=code)


def word(code, i):
    return code[4 * i:4 * i + 4]


def check_reversed_function(own, rev, e):
    """Walks the own-order code and compares each word with the reversed copy."""
    n = len(own) // 4
    w = [struct.unpack_from(e + "I", own, 4 * i)[0] for i in range(n)]

    def swapped(i):
        need(word(rev, i) == word(own, i)[::-1], "word %d not byte-reversed" % i)

    def same(i):
        need(word(rev, i) == word(own, i), "text word %d changed" % i)

    def zero(i):
        need(word(own, i) == bytes(4) and word(rev, i) == bytes(4), "cache word %d not zero" % i)

    swapped(0)
    swapped(1)
    at = 2
    seen = dict(one=0, pairs=0, text=0)
    while at < n:
        op = w[at]
        swapped(at)
        if op in PLAIN:
            length = 1
        elif op in ONE:
            swapped(at + 1)
            seen["one"] += 1
            length = 2
        elif op in TWO:
            swapped(at + 1), swapped(at + 2)
            length = 3
        elif op == 142:
            for k in range(1, 4):
                swapped(at + k)
            length = 4
        elif op == 165:
            for k in range(1, 5):
                swapped(at + k)
            length = 5
        elif op in OPND_TEXT or op in TEXT or op in (138, 166, 168):
            links = 3 if op in (138, 166) else 0
            for k in range(1, 1 + links):
                zero(at + k)
            count_at = at + 1 + links + (1 if op in OPND_TEXT else 0)
            if op in OPND_TEXT:
                swapped(at + 1)
            swapped(count_at)
            c = w[count_at]
            for k in range(c):
                same(count_at + 1 + k)
            seen["text"] += c
            length = count_at + 1 + c - at
            if op in (166, 168):
                swapped(at + length)
                length += 1
        elif op == 38:
            swapped(at + 1)
            c = w[at + 1]
            for k in range(c):
                p = at + 2 + 2 * k
                need(rev[4 * p:4 * p + 8] == own[4 * p:4 * p + 8][::-1], "literal pair at %d" % p)
            seen["pairs"] += c
            length = 2 + 2 * c
        elif op == 39:
            swapped(at + 1)
            pos = at + 2
            for _ in range(w[at + 1]):
                swapped(pos)
                for k in range(w[pos]):
                    same(pos + 1 + k)
                seen["text"] += w[pos]
                pos += 1 + w[pos]
            length = pos - at
        elif op in (163, 164):
            for k in range(1, 4):
                zero(at + k)
            for k in range(4, 8 if op == 163 else 9):
                swapped(at + k)
            length = 8 if op == 163 else 9
        else:
            raise Fault("invalid opcode %d at word %d" % (op, at))
        at += length
    need(at == n, "last instruction runs past the code")
    return seen


def check(path, expected):
    data = open(path, "rb").read()
    h = read_header(data)
    need(h["order"] == 2, "byte-order code %d" % h["order"])
    need(h["version"] == 6, "version %d" % h["version"])
    n, s = h["n"], h["s"]
    need(n == len(expected), "member count %d" % n)
    need(2 <= s <= 2048 and n <= s, "slot count %d" % s)
    pos = 16 + 74 * s
    totals = dict(one=0, pairs=0, text=0)
    for i in range(s):
        name, cls = h["names"][i], h["classes"][i]
        if i >= n:
            need(h["first"][i] == 0 and h["second"][i] == 0, "slot %d offsets not zero" % i)
            need(name == bytes(NAME) and cls == bytes(NAME), "slot %d names not zero" % i)
            continue
        want = expected[i].encode()
        need(name == want + bytes(NAME - len(want)), "name of slot %d" % i)
        need(cls == bytes(NAME), "class name of slot %d" % i)
        # The own copy comes first at the end of the file, the reversed one right after it.
        need(h["second"][i] == pos, "second table of slot %d: %d, not %d" % (i, h["second"][i], pos))
        own = member(data, pos, "<")
        need(own["size"] == 4 * own["words"] and own["size"] > 0, "code size of slot %d" % i)
        need(own["kind"] == 2, "object kind of slot %d" % i)
        need(own["stamp"] == 1210, "stamp of slot %d" % i)
        code_word0, = struct.unpack_from("<I", own["code"], 0)
        need(code_word0 & 0xFFFF == own["stamp"], "stamp and code word 0 of slot %d" % i)
        g = pos + MEMBER_HEAD + own["size"]
        need(h["first"][i] == g, "first table of slot %d" % i)
        rev = member(data, g, ">")
        for k in ("size", "words", "eltype", "org", "kind", "stamp"):
            need(rev[k] == own[k], "reversed header field %s of slot %d" % (k, i))
        seen = check_reversed_function(own["code"], rev["code"], "<")
        for k in totals:
            totals[k] += seen[k]
        pos = g + MEMBER_HEAD + own["size"]
    need(pos == len(data), "file length %d, members end at %d" % (len(data), pos))
    return totals


def write_library(path, order, members, s):
    """members: list of (name, class, own_copy_bytes, reversed_copy_bytes) in header order."""
    e = "<" if order == 2 else ">"
    n = len(members)
    first, second = [0] * s, [0] * s
    body = b""
    pos = 16 + 74 * s
    for i, (_, _, own, rev) in enumerate(members):
        second[i] = pos
        first[i] = pos + len(own)
        body += own + rev
        pos += len(own) + len(rev)
    head = MAGIC + bytes([order, 0]) + struct.pack(e + "hii", 6, n, s)
    head += struct.pack(e + "%di" % s, *first) + struct.pack(e + "%di" % s, *second)
    names = b"".join(m[0].ljust(NAME, b"\0") for m in members) + bytes(NAME * (s - n))
    classes = b"".join(m[1].ljust(NAME, b"\0") for m in members) + bytes(NAME * (s - n))
    with open(path, "wb") as f:
        f.write(head + names + classes + body)


def read_members(path):
    data = open(path, "rb").read()
    h = read_header(data)
    out = []
    for i in range(h["n"]):
        own = member(data, h["second"][i], "<")
        size = MEMBER_HEAD + own["size"]
        own_bytes = data[h["second"][i]:h["second"][i] + size]
        rev_bytes = data[h["first"][i]:h["first"][i] + size]
        out.append((h["names"][i].rstrip(b"\0"), h["classes"][i].rstrip(b"\0"), own_bytes, rev_bytes))
    return h, out


def foreign(src, out):
    # A big-endian writer's library: its own copies are our reversed ones.
    h, members = read_members(src)
    write_library(out, 1, [(n, c, rev, own) for n, c, own, rev in members], h["s"])


def with_stamp(src, out, stamp):
    h, members = read_members(src)
    changed = []
    for n, c, own, rev in members:
        own = bytearray(own)
        rev = bytearray(rev)
        struct.pack_into("<h", own, 16, stamp)
        struct.pack_into("<I", own, MEMBER_HEAD, stamp)
        struct.pack_into(">h", rev, 16, stamp)
        struct.pack_into(">I", rev, MEMBER_HEAD, stamp)
        changed.append((n, c, bytes(own), bytes(rev)))
    write_library(out, 2, changed, h["s"])


def corrupt(src, outdir):
    """Damaged copies of a one-member library, one fault each."""
    data = bytearray(open(src, "rb").read())
    h = read_header(data)
    s = h["s"]
    own = h["second"][0]
    code = own + MEMBER_HEAD
    words = struct.unpack_from("<i", data, own + 4)[0]

    def put(name, patch):
        d = bytearray(data)
        patch(d)
        with open(os.path.join(outdir, "lbad_%s.vlib" % name), "wb") as f:
            f.write(d)

    put("magic", lambda d: d.__setitem__(slice(0, 1), b"\x80"))
    put("slots", lambda d: struct.pack_into("<i", d, 12, 5000))
    put("members", lambda d: struct.pack_into("<i", d, 8, s + 1))
    put("offset", lambda d: struct.pack_into("<i", d, 16 + 4 * s, len(data) + 100))
    put("inside", lambda d: struct.pack_into("<i", d, 16 + 4 * s, 20))
    put("name", lambda d: d.__setitem__(slice(16 + 8 * s, 16 + 8 * s + NAME), b"x" * NAME))
    put("size", lambda d: struct.pack_into("<i", d, own, 4 * words + 4))
    put("words", lambda d: struct.pack_into("<ii", d, own, 0x7FFFFFFC, 0x1FFFFFFF))
    put("eltype", lambda d: struct.pack_into("<i", d, own + 8, 99))
    put("opcode", lambda d: struct.pack_into("<I", d, code + 8, 50))
    put("short", lambda d: d.__delitem__(slice(own + MEMBER_HEAD + 8, len(d))))
    # The member's call of abs() (index 1, one argument) made a call of an
    # index no built-in holds, and one with an argument count abs() refuses.
    call = bytes(data[code:code + 4 * words]).find(struct.pack("<III", 55, 1, 1))
    need(call >= 0 and call % 4 == 0, "no call of abs() in the member")
    put("builtin", lambda d: struct.pack_into("<I", d, code + call + 4, 100000))
    put("argcount", lambda d: struct.pack_into("<I", d, code + call + 8, 3))


def struct_length(src, outdir):
    """Copies of SRC whose struct definition's first name text (item code 2)
    has a length word that walks back (-9, onto the item itself), far before
    the member, or past its end."""
    data = bytes(open(src, "rb").read())
    h = read_header(data)
    for i in range(h["n"]):
        own = member(data, h["second"][i], "<")
        w = struct.unpack_from("<%dI" % own["words"], own["code"])
        if len(w) > 4 and w[2] == 139:
            break
    else:
        raise Fault("no struct definition in %s" % src)
    at = 4
    sizes = {0: 3, 1: 6, 3: 1}
    while w[at] != 2:
        need(w[at] in sizes, "struct item code %d at word %d" % (w[at], at))
        at += sizes[w[at]]
    where = h["second"][i] + MEMBER_HEAD + 4 * (at + 1)
    for name, value in (("structback", 0xFFFFFFF6), ("structfar", 0xFFDB0000), ("structpast", 0x7FFFFFFF)):
        d = bytearray(data)
        struct.pack_into("<I", d, where, value)
        with open(os.path.join(outdir, "lbad_%s.vlib" % name), "wb") as f:
            f.write(d)


def main(argv):
    try:
        if argv[1] == "check":
            totals = check(argv[2], argv[3:])
            print("layout ok: %d operand words, %d literal pairs, %d text words checked"
                  % (totals["one"], totals["pairs"], totals["text"]))
        elif argv[1] == "foreign":
            foreign(argv[2], argv[3])
        elif argv[1] == "stamp":
            with_stamp(argv[2], argv[3], int(argv[4]))
        elif argv[1] == "corrupt":
            corrupt(argv[2], argv[3])
        elif argv[1] == "structlen":
            struct_length(argv[2], argv[3])
        else:
            raise SystemExit(__doc__)
    except Fault as f:
        print("%s: %s" % (argv[2], f))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
