#!/usr/bin/env bash
# translate @Graph to PostScript and EPS in batch mode, and gph2ps/gph2eps of an
# old graph file with no window open, read back by Ghostscript: the bounding
# box, the pixels where the shapes are, the texts; the EPS preview's header
# and its TIFF by Python.
source "$(dirname "$0")/common.bash"
command -v gs >/dev/null || { echo "Ghostscript (gs) is needed"; exit 1; }

gsrun() { gs -q -dSAFER -dBATCH -dNOPAUSE "$@"; }

cat >job.do <<'EOF2'
gdi init 6 4 255 255 255
gdi xbeta = 32000
gdi ybeta = 21333
gdi shadergb = 255 0 0
gdi shadelevel = 100
gdi shadepattern = pattern10
gdi shadechange
gdi linergb = 0 0 255
gdi penchange
gdi rectangle .25 .25 .75 .75
gdi textrgb = 0 0 0
gdi textsize = 20
gdi textchange
gdi text .1 .9 Orvex graph
gdi exttext .1 .05 {bf:bold} label
gdi shadergb = 0 128 0
gdi shadechange
gdi linergb = 0 128 0
gdi penchange
gdi symbol = circle
gdi point .9 .1
gdi end
translate @Graph g.eps
translate @Graph g.ps
translate @Graph l.eps, orientation(landscape)
translate @Graph c.eps, cmyk(on)
translate @Graph m.eps, mag(50)
translate @Graph p.eps, preview(on)
translate @Graph t.eps, fontface("DejaVu Sans")
translate @Graph logo.ps, logo(on)
translate @Graph logo.eps, logo(on)
translate @Graph nologo.ps, logo(off)
capture translate @Graph x.eps, orientation(sideways)
assert _rc == 198
capture translate @Graph x.eps, cmyk(maybe)
assert _rc == 100
* a colour is three integers separated by single blanks
capture noisily translate @Graph x.eps, pen3_color(255 0)
assert _rc == 198
capture translate @Graph x2.eps, pen3_color(255 0 x)
assert _rc == 198
capture translate @Graph x2.eps, pen3_color(255  0 1)
assert _rc == 198
capture noisily translate @Graph x2.eps, background_color(1 2 256)
assert _rc == 198
* a component too long for any integer is out of range like 256
capture noisily translate @Graph x2.eps, pen1_color(99999999999 0 0)
assert _rc == 198
capture confirm file x.eps
assert _rc == 601
capture translate @Graph g.eps
assert _rc == 602
EOF2
expect_status 0 "$orvex" -q -b do job.do
expect_in job.log "(file g.eps written in EPS format)"
expect_in job.log "(file g.ps written in PostScript format)"
expect_in job.log "invalid rgb value in pen3_color()"
expect_in job.log "b value must be between 0 and 255"
expect_in job.log "r value must be between 0 and 255"

head -5 g.eps >head.txt
expect_in head.txt "%%BoundingBox: 0 0 432 288"
expect_in head.txt "%%HiResBoundingBox: 0.000 0.000 432.000 288.000"
expect_in l.eps "%%BoundingBox: 0 0 288 432"
expect_in l.eps "-90 rotate"
expect_in m.eps "%%BoundingBox: 0 0 216 144"
expect_in c.eps "/Qscmyk {0.000 1.000 1.000 0.000} def"
expect_in g.ps "72.0000 432.0000 translate"
expect_in t.eps "/FontType 42 def"
expect_in t.eps "/fntsize {/DejaVuSans-0 findfont"
expect_in t.eps "/FontName /DejaVuSans-Bold-0 def"

# Every file renders; the drawing stays inside the box.
for f in g.eps l.eps c.eps m.eps t.eps; do
    gsrun -sDEVICE=bbox "$f" >/dev/null 2>bbox.txt || fail "gs refused $f: $(head -c 300 bbox.txt)"
done
gsrun -sDEVICE=bbox g.eps 2>bbox.txt
/usr/bin/python3 - <<'EOF2' || fail "bounding box of g.eps: $(cat bbox.txt)"
line = [l for l in open("bbox.txt") if l.startswith("%%BoundingBox:")][0]
x0, y0, x1, y1 = map(int, line.split()[1:])
assert 0 <= x0 and 0 <= y0 and x1 <= 432 and y1 <= 288, line
assert x1 - x0 > 300 and y1 - y0 > 200, line
EOF2
gsrun -sDEVICE=png16m -dEPSCrop -r72 -sOutputFile=g.png g.eps || fail "gs could not render g.eps"
gsrun -sDEVICE=png16m -dEPSCrop -r72 -sOutputFile=l.png l.eps || fail "gs could not render l.eps"
gsrun -sDEVICE=png16m -sPAPERSIZE=letter -dFIXEDMEDIA -r72 -sOutputFile=page.png g.ps || fail "gs could not render g.ps"
/usr/bin/python3 - <<'EOF2' || fail "pixels of the PostScript pictures"
from PIL import Image
g = Image.open("g.png").convert("RGB")
assert g.size == (432, 288), g.size
px = g.load()
assert px[216, 144] == (255, 0, 0), px[216, 144]        # the rectangle's middle
assert px[20, 144] == (255, 255, 255), px[20, 144]      # outside it
assert px[389, 259] == (0, 128, 0), px[389, 259]        # the marker at (.9, .1)
dark = sum(1 for x in range(40, 200) for y in range(20, 50) if px[x, y] == (0, 0, 0))
assert dark > 50, dark                                  # the title's letters
l = Image.open("l.png").convert("RGB")
assert l.size == (288, 432), l.size
assert l.load()[144, 216] == (255, 0, 0)
# letter page, 1-inch margins: the graph's top left corner 1 inch from the page's
p = Image.open("page.png").convert("RGB")
assert p.size == (612, 792), p.size
pp = p.load()
assert pp[72 + 216, 72 + 144] == (255, 0, 0), pp[72 + 216, 72 + 144]
assert pp[72 + 216, 72 + 288 + 30] == (255, 255, 255)
EOF2
# The logo: its procedures from the text translators' prolog ahead of the
# graph's own, the call in the trailer under the graph's lower right corner,
# nothing of it in an EPS file or without the option.
/usr/bin/python3 - <<'EOF2' || fail "logo lines of logo.ps"
lines = open("logo.ps").read().split("\n")
assert lines.index("/Qlogo {") < lines.index("/xratio 0.013500 def"), lines[:5]
assert lines[-5:] == ["/fntsize {/Helvetica-0 findfont exch scalefont setfont } def ",
                      "391.76400 -11.76000 6.000 Qlogo", "S showpage", "%%EOF", ""], lines[-5:]
for name in ("logo.eps", "nologo.ps"):
    assert "Qlogo" not in open(name).read(), name
EOF2
gsrun -sDEVICE=png16m -sPAPERSIZE=letter -dFIXEDMEDIA -r72 -sOutputFile=logo.png logo.ps ||
    fail "gs could not render logo.ps"
/usr/bin/python3 - <<'EOF2' || fail "the logo is not drawn under the graph"
from PIL import Image
px = Image.open("logo.png").convert("RGB").load()
# the graph spans x 72-504 and y 72-360 of the page picture; the logo's box
# starts at x 463.8 just below the graph's bottom edge
inked = [(x, y) for x in range(440, 540) for y in range(361, 390) if px[x, y] != (255, 255, 255)]
assert len(inked) > 30, len(inked)
assert min(x for x, _ in inked) >= 460, min(inked)
EOF2
for f in g.eps t.eps; do
    gsrun -sDEVICE=txtwrite -sOutputFile=- "$f" >"$f.txt" 2>/dev/null
    expect_in "$f.txt" "Orvex graph"
    expect_in "$f.txt" "bold label"
done

# The preview: 32-byte header, the EPS as written, a 432 x 288 TIFF.
/usr/bin/python3 - <<'EOF2' || fail "EPS preview of p.eps"
import struct, io
from PIL import Image
raw = open("p.eps", "rb").read()
assert raw[:4] == bytes([0xC5, 0xD0, 0xD3, 0xC6]), raw[:4]
ps_at, ps_len, mf_at, mf_len, tif_at, tif_len = struct.unpack("<6I", raw[4:28])
assert raw[28:32] == bytes([0xFF, 0xFF, 0, 0])
assert (ps_at, mf_at, mf_len) == (32, 0, 0)
assert tif_at == 32 + ps_len and len(raw) == 32 + ps_len + tif_len
assert raw[32:32 + ps_len] == open("g.eps", "rb").read()
tif = raw[tif_at:tif_at + tif_len]
# the TIFF export's layout: big-endian, the directory of 14 entries after the strips
assert tif[:4] == b"MM\0*", tif[:4]
ifd = struct.unpack(">I", tif[4:8])[0]
assert ifd == 8 + 432 * 288 * 3, ifd
assert struct.unpack(">H", tif[ifd:ifd + 2])[0] == 14
t = Image.open(io.BytesIO(tif)).convert("RGB")
assert t.size == (432, 288), t.size
assert t.load()[216, 144] == (255, 0, 0)
EOF2

# An old graph file converted with no window open: version 34, little-endian,
# a 6 x 4 inch graph with one line and one rectangle.
/usr/bin/python3 - <<'EOF2'
import struct
b = bytes([129, 132, 34, 2])
b += bytes([0]) + struct.pack("<hhdd", 32000, 21333, 6.0, 4.0) + bytes([255, 255, 255])
b += bytes([51]) + struct.pack("<hhhh", 8000, 5000, 24000, 16000)
b += bytes([48]) + struct.pack("<hhhh", 0, 0, 32000, 21333)
b += bytes([15])
open("old.gph", "wb").write(b)
open("bad.gph", "wb").write(bytes([129, 7, 34, 2, 15]))
EOF2
cat >conv.do <<'EOF2'
translate old.gph o.ps, translator(gph2ps)
translate old.gph o.eps, translator(gph2eps) preview(on)
capture translate bad.gph b.ps, translator(gph2ps)
assert _rc == 610
confirm new file b.ps
EOF2
expect_status 0 "$orvex" -q -b do conv.do
expect_in conv.log "(file o.ps written in PostScript format)"
expect_in conv.log "(note: preview() option ignored because Graph window not open)"
expect_in conv.log "(file o.eps written in EPS format)"
expect_in o.eps "8000 5000 24000 16000 1 Qrect"
gsrun -sDEVICE=png16m -dEPSCrop -r72 -sOutputFile=o.png o.eps || fail "gs could not render o.eps"
/usr/bin/python3 - <<'EOF2' || fail "pixels of o.eps"
from PIL import Image
px = Image.open("o.png").convert("RGB").load()
assert px[20, 144] == (255, 255, 255), px[20, 144]
assert px[108, 144] != (255, 255, 255), px[108, 144]    # the rectangle's left side
EOF2
finish
