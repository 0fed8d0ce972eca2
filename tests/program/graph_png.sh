#!/usr/bin/env bash
# translate @Graph to PNG in batch mode, read back by independent readers:
# pngcheck checks the chunks and CRCs, Python's PIL the size and the pixels.
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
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
translate @Graph g.png, width(800)
translate @Graph w.png
* one side given: the other from the graph's 5.5 by 4 inches in whole
* hundredths, rounded half up: (1 + (2 x 582 x 550) div 400) div 2 = 800
translate @Graph h.png, height(582)
* options a picture does not take are not reported
translate @Graph o.png, width(300) height(100) xsize(3) bogus(1)
capture translate @Graph __PRINT, translator(Graph2png)
assert _rc == 198
capture translate @Graph g.png, width(800)
assert _rc == 602
capture noisily translate @Graph n.png, name(nosuch)
assert _rc == 693
* width() and height() are integers, read as the other translators read theirs
capture noisily translate @Graph n.png, wid(abc)
assert _rc == 198
* a side that comes out as 0 pixels leaves the picture at the window's size
gdi init 20 1 255 255 255
gdi line 0 0 1 1
gdi end
translate @Graph z.png, width(1)
EOF2
# Without a Graph window there is none to find.
cat >none.do <<'EOF2'
capture noisily translate @Graph a.png
assert _rc == 693
capture noisily translate @Graph a.tif
assert _rc == 693
EOF2
expect_status 0 "$orvex" -q -b do none.do
expect_in none.log "could not find Graph window"
expect_status 0 "$orvex" -q -b do job.do
expect_in job.log '"abc" found where integer expected'
[ -s g.png ] || fail "g.png was not written: $(cat job.log)"
if command -v pngcheck >/dev/null; then
    pngcheck g.png >png.txt 2>&1 || fail "pngcheck refused g.png: $(cat png.txt)"
fi
/usr/bin/python3 - <<'EOF2' || fail "PIL found g.png wrong"
import sys
from PIL import Image
g = Image.open("g.png")
assert g.size == (800, 582), g.size
assert g.mode == "RGB", g.mode
px = g.load()
assert px[400, 291] == (255, 0, 0), px[400, 291]
assert px[20, 291] == (255, 255, 255), px[20, 291]
dark = sum(1 for x in range(0, 400) for y in range(0, 80) if px[x, y] == (0, 0, 0))
assert dark > 50, dark
# the picture of the default window (606 x 441 for 5.5 by 4 inches) is its
# drawing rectangle: the graph's exact aspect with the same diagonal, 606 x 440
w = Image.open("w.png")
assert w.size == (606, 440), w.size
assert Image.open("h.png").size == (800, 582), Image.open("h.png").size
assert Image.open("o.png").size == (300, 100), Image.open("o.png").size
z = Image.open("z.png")
assert z.size[0] > 100 and z.size[1] > 1, z.size
raw = open("g.png", "rb").read()
assert raw[-12:] == bytes([0, 0, 0, 0]) + b"IEND" + bytes([0xAE, 0x42, 0x60, 0x82])
i = raw.index(b"PLTE")
assert raw[i - 4:i] == bytes([0, 0, 3, 0]) and raw[i + 4:i + 4 + 768] == bytes(768)
EOF2
finish
