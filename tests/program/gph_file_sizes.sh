#!/usr/bin/env bash
# A saved graph of 3 x 5 inches (an as-is file and an old-format file)
# translated to every kind of picture keeps its size: the WMF placeable
# header, the EMF frame, the printed page's picture (gph2prn, read by
# pdfimages), the EPS bounding box, and the PNG and TIFF of the graph drawn
# again from the file, each as the same graph drawn in the window gives it.
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
quietly {
    gdi init 3 5 255 255 255
    gdi xbeta = 32000
    gdi ybeta = 32000
    gdi line .1 .1 .9 .9
    gdi end
}
translate @Graph win.wmf
translate @Graph win.emf
translate @Graph win.pdf, translator(Graph2prn)
translate @Graph win.eps
_asis save asis
set obs 2
generate x = _n
graph7 x x, xsize(3) ysize(5) saving(old)
foreach f in asis old {
    translate `f'.gph `f'.wmf
    translate `f'.gph `f'.emf
    translate `f'.gph `f'.pdf, translator(gph2prn)
    translate `f'.gph `f'.eps
}
_asis use asis
translate @Graph asis.png, width(300)
translate @Graph asis.tif, width(300)
graph7 using old
translate @Graph using.png, width(300)
EOF2
expect_status 0 "$orvex" -q -b do job.do
for f in win asis old; do
    for k in wmf emf pdf eps; do
        [ -s $f.$k ] || fail "$f.$k was not written: $(tail -5 job.log)"
    done
    pdfimages -list $f.pdf >$f.images.txt 2>&1 || fail "pdfimages refused $f.pdf"
done
/usr/bin/python3 - <<'EOF2' || fail "a picture of the saved graph does not have the graph's size"
import re, struct

def wmf(name):
    d = open(name, "rb").read(22)
    key, _, left, top, right, bottom, units, _, _ = struct.unpack("<IHhhhhHIH", d)
    assert key == 0x9AC6CDD7, (name, hex(key))
    return (left, top, right, bottom, units)

def emf_frame(name):
    return struct.unpack("<4i", open(name, "rb").read(40)[24:40])

def printed(name):
    rows = [l.split() for l in open(name + ".images.txt") if re.match(r"\s*1\s+0\s+image", l)]
    assert len(rows) == 1, (name, rows)
    return int(rows[0][3]), int(rows[0][4])

def bbox(name):
    m = re.search(rb"%%BoundingBox: (\d+) (\d+) (\d+) (\d+)", open(name, "rb").read())
    return tuple(int(v) for v in m.groups())

# 3 x 5 inches: 2540 units an inch, 300 dots an inch printed, 72 points an inch
want = {"wmf": (0, 0, 7620, 12700, 2540), "emf": (0, 0, 7620, 12700), "prn": (900, 1500),
        "eps": (0, 0, 216, 360)}
for f in ("win", "asis", "old"):
    got = {"wmf": wmf(f + ".wmf"), "emf": emf_frame(f + ".emf"), "prn": printed(f),
           "eps": bbox(f + ".eps")}
    assert got == want, (f, got)

from PIL import Image
for f in ("asis.png", "asis.tif", "using.png"):
    w, h = Image.open(f).size
    # graph7 using draws the old file into a graph of the default 6 x 4
    assert (w, h) == ((300, 500) if f.startswith("asis") else (300, 200)), (f, w, h)
EOF2
finish
