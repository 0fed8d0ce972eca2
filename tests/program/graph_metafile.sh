#!/usr/bin/env bash
# translate @Graph to WMF and EMF in batch mode, read back by independent
# readers: the headers parsed in Python, the WMF drawn by libwmf's wmf2svg
# (its SVG read by xmllint), and both converted by LibreOffice to PDF whose
# pixels pdftoppm gives: the red square sits in the middle of a 5.5 x 4 inch
# picture and covers half its width and height.
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF'
gdi init 5.5 4 255 255 255
gdi xbeta = 32000
gdi ybeta = 23272
gdi shadergb = 255 0 0
gdi shadelevel = 100
gdi shadepattern = pattern10
gdi shadechange
gdi linergb = 255 0 0
gdi penchange
gdi rectangle .25 .25 .75 .75
gdi textrgb = 0 0 0
gdi textsize = 20
gdi textchange
gdi text .1 .95 Orvex graph
gdi end
translate @Graph g.wmf
translate @Graph g.emf
capture translate @Graph g.wmf
assert _rc == 602
translate @Graph g.wmf, replace
capture translate @Graph __PRINT, translator(Graph2wmf)
assert _rc == 198
EOF
expect_status 0 "$orvex" -q -b do job.do
expect_in job.log "(file g.wmf written in Windows Metafile format)"
expect_in job.log "(file g.emf written in Enhanced Metafile format)"
# the WMF records went through a private temporary file that is gone again
leftover=$(ls | grep -v -e '^g\.wmf$' -e '^g\.emf$' -e '^job\.' -e '^home$' -e '\.txt$' || true)
[ -z "$leftover" ] || fail "files left behind: $leftover"

/usr/bin/python3 - <<'EOF' || fail "the metafile headers are wrong"
import struct
w = open("g.wmf", "rb").read()
key, hmf, l, t, r, b, inch, res, cs = struct.unpack("<IHhhhhHIH", w[:22])
assert key == 0x9AC6CDD7, hex(key)
assert (l, t, r, b, inch) == (0, 0, 13970, 10160, 2540), (l, t, r, b, inch)
s = 0
for i in range(10):
    s ^= struct.unpack("<H", w[2 * i:2 * i + 2])[0]
assert cs == s, (cs, s)
mtype, hsize, ver, size = struct.unpack("<HHHI", w[22:32])
assert (hsize, ver) == (9, 0x300) and size * 2 == len(w) - 22, (hsize, ver, size, len(w))
assert w[-6:] == bytes([3, 0, 0, 0, 0, 0]), w[-6:]
e = open("g.emf", "rb").read()
typ, hsz = struct.unpack("<II", e[:8])
frame = struct.unpack("<4i", e[24:40])
sig, ver, nbytes, nrec = struct.unpack("<IIII", e[40:56])
assert typ == 1 and sig == 0x464D4520 and nbytes == len(e), (typ, sig, nbytes, len(e))
assert frame == (0, 0, 13970, 10160), frame
at, n = 0, 0
while at < len(e):
    t, sz = struct.unpack("<II", e[at:at + 8])
    at += sz
    n += 1
assert at == len(e) and n == nrec and t == 14, (at, n, nrec, t)
EOF

if wmf2svg -o g.svg g.wmf >svg.txt 2>&1; then
    xmllint --noout g.svg 2>>svg.txt || fail "xmllint refused wmf2svg's SVG: $(cat svg.txt)"
    grep -q ">Orvex graph</text>" g.svg || fail "the SVG lacks the text"
    grep -q "fill:red" g.svg || fail "the SVG lacks the red fill"
else
    fail "wmf2svg refused g.wmf: $(cat svg.txt)"
fi

# Old graph files to metafiles with no window open, the options of a run and
# the one stored record that the four metafile translators share.
/usr/bin/python3 - <<'EOF'
import struct
b = bytes([129, 132, 34, 2])
b += bytes([0]) + struct.pack("<hhdd", 32000, 21333, 6.0, 4.0) + bytes([255, 255, 255])
b += bytes([51]) + struct.pack("<hhhh", 8000, 5000, 24000, 16000)
b += bytes([48]) + struct.pack("<hhhh", 0, 0, 32000, 21333)
b += bytes([15])
open("old.gph", "wb").write(b)
open("bad.gph", "wb").write(bytes([129, 7, 34, 2, 15]))
EOF
cat >conv.do <<'EOF'
translate old.gph o.wmf, translator(gph2wmf)
translate old.gph o.emf, translator(gph2emf) resx(100) resy(100)
capture translate bad.gph b.wmf, translator(gph2wmf)
assert _rc == 610
confirm new file b.wmf
capture translate bad.gph b.emf, translator(gph2emf)
assert _rc == 610
confirm new file b.emf
capture translate old.gph __PRINT, translator(gph2wmf)
assert _rc == 198
capture noisily translate old.gph x.emf, translator(gph2emf) scheme(pink)
assert _rc == 198
capture translate old.gph x.emf, translator(gph2emf) xsize(30)
assert _rc == 198
capture noisily translate old.gph x.emf, translator(gph2emf) resx(0)
assert _rc == 693
confirm new file x.emf
capture translate old.gph x.emf, translator(gph2emf) lmargin(1)
assert _rc == 198
* the record set through one translator is the others'
translator set gph2wmf resx 150
translator set gph2wmf resy 150
translate old.gph s.emf, translator(gph2emf)
translate old.gph s.wmf, translator(gph2wmf) xsize(3) ysize(2)
EOF
expect_status 0 "$orvex" -q -b do conv.do
expect_in conv.log "(file o.wmf written in Windows Metafile format)"
expect_in conv.log "(file o.emf written in Enhanced Metafile format)"
expect_in conv.log "scheme \"pink\" invalid"
expect_in conv.log "could not initialize metafile"
/usr/bin/python3 - <<'EOF' || fail "metafiles of the old graph file are wrong"
import struct
def emf_window(name):
    e = open(name, "rb").read()
    at = 0
    while at < len(e):
        t, sz = struct.unpack("<II", e[at:at + 8])
        if t == 9:
            return struct.unpack("<ii", e[at + 8:at + 16])
        at += sz
def wmf_box(name):
    w = open(name, "rb").read()
    return struct.unpack("<hhhhH", w[6:16])
assert wmf_box("o.wmf") == (0, 0, 15240, 10160, 2540), wmf_box("o.wmf")
assert emf_window("o.emf") == (600, 400), emf_window("o.emf")
assert emf_window("s.emf") == (900, 600), emf_window("s.emf")
assert wmf_box("s.wmf") == (0, 0, 7620, 5080, 2540), wmf_box("s.wmf")
# the rectangle of the old file is in the WMF, a quarter in from the left
w = open("o.wmf", "rb").read()
at, rects = 22 + 18, []
while at < len(w):
    n, f = struct.unpack("<IH", w[at:at + 6])
    if f == 0x041B:
        rects.append(struct.unpack("<hhhh", w[at + 6:at + 14]))
    at += 2 * n
assert any(abs(r[3] - 15240 // 4) <= 2 and abs(r[1] - 15240 * 3 // 4) <= 2 for r in rects), rects
EOF
wmf2svg -o o.svg o.wmf >svg.txt 2>&1 || fail "wmf2svg refused o.wmf: $(cat svg.txt)"
xmllint --noout o.svg 2>>svg.txt || fail "xmllint refused o.svg: $(cat svg.txt)"

cp g.emf e.emf
timeout 200 soffice --headless --norestore "-env:UserInstallation=file://$work/lo-profile" \
    --convert-to pdf --outdir lo g.wmf e.emf >lo.txt 2>&1 || fail "LibreOffice failed: $(cat lo.txt)"
for f in g e; do
    pdftoppm -r 72 -png "lo/$f.pdf" "lo/$f" >/dev/null 2>&1 || { fail "pdftoppm failed on $f.pdf"; continue; }
    /usr/bin/python3 - "lo/$f-1.png" <<'EOF' || fail "LibreOffice's picture of the $f metafile is wrong"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
px = im.load()
W, H = im.size
red = [(x, y) for y in range(H) for x in range(W) if px[x, y][0] > 200 and px[x, y][1] < 80 and px[x, y][2] < 80]
assert red, "no red"
xs = [p[0] for p in red]
ys = [p[1] for p in red]
# half of 5.5 x 4 inches at 72 dots an inch, the picture centred on the page
w, h = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
assert abs(w - 198) <= 4 and abs(h - 144) <= 4, (w, h)
cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
dark = [(x, y) for y in range(H) for x in range(W) if sum(px[x, y]) < 150]
assert dark, "no text"
# the text is above the square, in its left part
assert max(p[1] for p in dark) < min(ys) and min(p[0] for p in dark) < min(xs), "text misplaced"
assert len(red) > 0.9 * w * h, len(red)
EOF
done
finish
