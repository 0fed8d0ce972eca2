#!/usr/bin/env python3
"""Checks the structure of a PDF file and lists what its pages draw.

Written independently of the writer: it reads the cross-reference table, checks that
every entry in use points at its object, checks the trailer, walks the page tree
(checking each page's parent), reads the streams (resolving indirect lengths, inflating
deflated streams, checking that each ends where its length says), and interprets the
content streams' text and path operators.

Output, one item a line:
  objects N            entries of the cross-reference table (object 0 included)
  pages N              pages in the page tree
  font BASEFONT ENCODING     each distinct font object the pages use (ENCODING - if none)
  page P W H           media box of page P (from 1)
  text P X Y FONT SIZE TEXT   a string shown (TEXT as raw bytes, to the end of the line)
  seg P X1 Y1 X2 Y2 W R G B   a stroked straight segment, width and stroke colour
  fill P N             a filled path of N path operators
Exit status 1 with "error ..." on the first structural fault.
"""
import re
import sys
import zlib


def fail(msg):
    sys.stdout.buffer.flush()
    print("error " + msg)
    sys.exit(1)


class Ref:
    def __init__(self, num, gen):
        self.num, self.gen = num, gen


class Name(str):
    pass


class Op(bytes):
    pass


WHITE = b" \t\r\n\f\x00"
DELIM = b"()<>[]{}/%"
NUMBER = re.compile(rb"[+-]?(\d+\.?\d*|\.\d+)$")


class Lexer:
    """Tokens of PDF syntax from data starting at pos."""

    def __init__(self, data, pos=0):
        self.data, self.pos = data, pos

    def skip(self):
        d = self.data
        while self.pos < len(d):
            c = d[self.pos:self.pos + 1]
            if c in WHITE and c:
                self.pos += 1
            elif c == b"%":
                while self.pos < len(d) and d[self.pos:self.pos + 1] not in b"\r\n":
                    self.pos += 1
            else:
                break

    def token(self):
        self.skip()
        d, i = self.data, self.pos
        if i >= len(d):
            return None
        c = d[i:i + 1]
        if d[i:i + 2] in (b"<<", b">>"):
            self.pos += 2
            return Op(d[i:i + 2])
        if c in b"[]{}":
            self.pos += 1
            return Op(c)
        if c == b"(":
            return self.literal()
        if c == b"<":
            end = d.find(b">", i)
            if end < 0:
                fail("unended hex string")
            hexs = re.sub(rb"\s", b"", d[i + 1:end])
            if len(hexs) % 2:
                hexs += b"0"
            self.pos = end + 1
            return bytes.fromhex(hexs.decode())
        j = i + 1
        while j < len(d) and d[j:j + 1] not in WHITE + DELIM:
            j += 1
        word = d[i:j]
        self.pos = j
        if c == b"/":
            return Name(word[1:].decode("latin-1"))
        if NUMBER.match(word):
            return float(word) if b"." in word else int(word)
        return Op(word)

    def literal(self):
        d = self.data
        i, depth, out = self.pos + 1, 1, bytearray()
        escapes = {ord("n"): 10, ord("r"): 13, ord("t"): 9, ord("b"): 8, ord("f"): 12}
        while True:
            if i >= len(d):
                fail("unended string")
            ch = d[i]
            if ch == 0x5C:  # backslash
                nxt = d[i + 1]
                m = re.match(rb"[0-7]{1,3}", d[i + 1:i + 4])
                if m:
                    out.append(int(m.group(0), 8) & 0xFF)
                    i += 1 + len(m.group(0))
                    continue
                if nxt in (10, 13):  # line continuation
                    i += 2 + (nxt == 13 and d[i + 2:i + 3] == b"\n")
                    continue
                out.append(escapes.get(nxt, nxt))
                i += 2
                continue
            if ch == 0x28:
                depth += 1
            elif ch == 0x29:
                depth -= 1
                if depth == 0:
                    self.pos = i + 1
                    return bytes(out)
            out.append(ch)
            i += 1


def parse_value(lex, tok=None):
    """A value (with references N G R folded) from the lexer."""
    t = lex.token() if tok is None else tok
    if t == b"<<":
        d = {}
        while True:
            k = lex.token()
            if k == b">>":
                return d
            if not isinstance(k, Name):
                fail("dictionary key is not a name")
            d[str(k)] = parse_value(lex)
    if t == b"[":
        a = []
        while True:
            k = lex.token()
            if k == b"]":
                return a
            a.append(parse_value(lex, k))
    if isinstance(t, int):
        save = lex.pos
        t2 = lex.token()
        if isinstance(t2, int):
            t3 = lex.token()
            if t3 == b"R":
                return Ref(t, t2)
        lex.pos = save
    return t


class Pdf:
    def __init__(self, data):
        self.data = data
        self.offsets = {}
        self.cache = {}

    def resolve(self, v):
        while isinstance(v, Ref):
            v = self.obj(v.num)[0]
        return v

    def obj(self, n):
        """(value, stream bytes or None) of object n."""
        if n in self.cache:
            return self.cache[n]
        if n not in self.offsets:
            fail("reference to missing object %d" % n)
        lex = Lexer(self.data, self.offsets[n])
        if lex.token() != n or lex.token() != 0 or lex.token() != b"obj":
            fail("offset of object %d is wrong" % n)
        value = parse_value(lex)
        stream = None
        save = lex.pos
        if lex.token() == b"stream":
            if not isinstance(value, dict):
                fail("stream of object %d without a dictionary" % n)
            p = lex.pos
            if self.data[p:p + 2] == b"\r\n":
                p += 2
            elif self.data[p:p + 1] == b"\n":
                p += 1
            else:
                fail("stream keyword of object %d not followed by a line end" % n)
            length = self.resolve(value.get("Length"))
            if not isinstance(length, int):
                fail("stream of object %d has no length" % n)
            raw = self.data[p:p + length]
            after = Lexer(self.data, p + length)
            if after.token() != b"endstream":
                fail("stream length of object %d is wrong" % n)
            lex.pos = after.pos
            filters = self.resolve(value.get("Filter", []))
            if not isinstance(filters, list):
                filters = [filters]
            stream = raw
            for f in filters:
                if f != "FlateDecode":
                    fail("unknown filter %s in object %d" % (f, n))
                try:
                    stream = zlib.decompress(stream)
                except zlib.error:
                    fail("stream of object %d does not inflate" % n)
        else:
            lex.pos = save
        if lex.token() != b"endobj":
            fail("object %d has no endobj" % n)
        self.cache[n] = (value, stream)
        return self.cache[n]


def read_xref(pdf):
    data = pdf.data
    m = re.search(rb"startxref\s+(\d+)\s+%%EOF\s*$", data)
    if not m:
        fail("no startxref at the end")
    xref = int(m.group(1))
    hm = re.match(rb"xref\r?\n0 (\d+)\r?\n", data[xref:])
    if not hm:
        fail("startxref does not point at a cross-reference table")
    count = int(hm.group(1))
    pos = xref + hm.end()
    for i in range(count):
        entry = data[pos:pos + 20]
        if len(entry) != 20 or not re.match(rb"\d{10} \d{5} [fn](\r\n| \n| \r)", entry):
            fail("xref entry %d malformed: %r" % (i, entry))
        off, gen, kind = int(entry[:10]), int(entry[11:16]), entry[17:18]
        if i == 0:
            if kind != b"f" or gen != 65535:
                fail("entry 0 not the free head")
        elif kind == b"n":
            pdf.offsets[i] = off
        pos += 20
    lex = Lexer(data, pos)
    if lex.token() != b"trailer":
        fail("trailer")
    trailer = parse_value(lex)
    if not isinstance(trailer, dict) or trailer.get("Size") != count:
        fail("trailer size differs from xref count %d" % count)
    for n in pdf.offsets:  # every object in use is where the table says
        pdf.obj(n)
    return count, trailer


def main(path):
    data = open(path, "rb").read()
    if not re.match(rb"%PDF-1\.\d\r?\n", data):
        fail("header")
    pdf = Pdf(data)
    count, trailer = read_xref(pdf)
    out = sys.stdout.buffer
    out.write(b"objects %d\n" % count)
    root = pdf.resolve(trailer.get("Root"))
    if not isinstance(root, dict) or root.get("Type") != "Catalog":
        fail("root is not a catalogue")
    if not isinstance(root.get("Pages"), Ref):
        fail("catalogue has no page tree")
    pages = []

    def walk(ref, inherited):
        node = pdf.resolve(ref)
        attrs = dict(inherited)
        for k in ("MediaBox", "Resources"):
            if k in node:
                attrs[k] = node[k]
        if node.get("Type") == "Pages":
            kids = pdf.resolve(node.get("Kids"))
            found = len(pages)
            for kid in kids:
                if pdf.resolve(pdf.resolve(kid).get("Parent")) is not node:
                    fail("a kid of object %d does not name it as parent" % ref.num)
                walk(kid, attrs)
            if node.get("Count") != len(pages) - found:
                fail("page count %s but %d pages" % (node.get("Count"), len(pages) - found))
        elif node.get("Type") == "Page":
            pages.append((node, attrs))
        else:
            fail("object %d in the page tree is neither page nor pages" % ref.num)

    walk(root["Pages"], {})
    out.write(b"pages %d\n" % len(pages))
    seen_fonts = set()
    for pno, (page, attrs) in enumerate(pages, 1):
        mb = [pdf.resolve(v) for v in pdf.resolve(attrs.get("MediaBox", []))]
        if len(mb) != 4:
            fail("page %d has no media box" % pno)
        out.write(b"page %d %g %g\n" % (pno, mb[2] - mb[0], mb[3] - mb[1]))
        fonts = {}
        res = pdf.resolve(attrs.get("Resources", {}))
        for name, ref in pdf.resolve(res.get("Font", {})).items():
            fdict = pdf.resolve(ref)
            if fdict.get("Type") != "Font":
                fail("font %s of page %d is not a font" % (name, pno))
            fonts[name] = str(fdict.get("BaseFont"))
            key = ref.num if isinstance(ref, Ref) else id(fdict)
            if key not in seen_fonts:
                seen_fonts.add(key)
                enc = pdf.resolve(fdict.get("Encoding", "-"))
                out.write(b"font %s %s\n" % (fonts[name].encode(), str(enc).encode()))
        contents = pdf.resolve(page.get("Contents"))
        refs = contents if isinstance(contents, list) else [page.get("Contents")]
        content = b""
        for r in refs:
            if not isinstance(r, Ref):
                fail("page %d contents are not a stream" % pno)
            _, s = pdf.obj(r.num)
            if s is None:
                fail("page %d contents are not a stream" % pno)
            content += s + b"\n"
        run_content(pno, content, fonts, out)


def run_content(pno, content, fonts, out):
    lex = Lexer(content)
    stack, font, size = [], None, 0.0
    tm = tlm = (0.0, 0.0)
    width, stroke = 1.0, (0.0, 0.0, 0.0)
    path, point = [], None
    in_text = False
    while True:
        t = lex.token()
        if t is None:
            break
        if not isinstance(t, Op) or t in (b"[", b"]"):
            stack.append(t)
            continue
        op = bytes(t)
        if op == b"BT":
            if in_text:
                fail("BT inside a text object")
            in_text, tm, tlm = True, (0.0, 0.0), (0.0, 0.0)
        elif op == b"ET":
            if not in_text:
                fail("ET outside a text object")
            in_text = False
        elif op == b"Tf":
            font, size = fonts.get(str(stack[-2]), "?"), stack[-1]
        elif op in (b"Td", b"TD"):
            tlm = (tlm[0] + stack[-2], tlm[1] + stack[-1])
            tm = tlm
        elif op == b"Tm":
            tlm = tm = (stack[-2], stack[-1])
        elif op == b"Tj":
            if not in_text:
                fail("Tj outside BT")
            if font is None:
                fail("Tj without a font")
            out.write(b"text %d %g %g %s %g " % (pno, tm[0], tm[1], font.encode(), size) +
                      stack[-1] + b"\n")
        elif op == b"w":
            width = stack[-1]
        elif op == b"RG":
            stroke = tuple(stack[-3:])
        elif op == b"m":
            point = (stack[-2], stack[-1])
            path.append(("m", point))
        elif op == b"l":
            if point is None:
                fail("lineto without a current point")
            path.append(("l", point, (stack[-2], stack[-1])))
            point = (stack[-2], stack[-1])
        elif op in (b"c", b"v", b"y", b"re", b"h"):
            if op != b"re" and point is None:
                fail("%s without a current point" % op.decode())
            path.append((op.decode(),))
            if op in (b"c", b"v", b"y"):
                point = (stack[-2], stack[-1])
        elif op in (b"S", b"s"):
            for p in path:
                if p[0] == "l":
                    (x1, y1), (x2, y2) = p[1], p[2]
                    out.write(b"seg %d %g %g %g %g %g %g %g %g\n" %
                              ((pno, x1, y1, x2, y2, width) + stroke))
            path, point = [], None
        elif op in (b"f", b"F", b"f*", b"B", b"B*", b"b", b"b*", b"n"):
            if op != b"n":
                out.write(b"fill %d %d\n" % (pno, len(path)))
            path, point = [], None
        stack = []
    if in_text:
        fail("page %d ends inside a text object" % pno)
    if path:
        fail("page %d ends with an unpainted path" % pno)


if __name__ == "__main__":
    main(sys.argv[1])
