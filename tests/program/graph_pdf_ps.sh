#!/usr/bin/env bash
# The PDF, PNG and EPS exports of one graph put every shape, marker
# (jittered ones, filled ones and hollow ones), line and text in the same
# place and colours: the PDF rendered by poppler's pdftoppm and the EPS by
# Ghostscript, both at 72 dpi without antialiasing, and the PNG at the same
# size agree colour by colour to within the rasterisers' edge rules (2
# pixels, 3 for the PNG, whose text is left out); pdftotext and gs's
# txtwrite find the same words.
source "$(dirname "$0")/common.bash"
for t in gs pdftoppm pdftotext; do
    command -v "$t" >/dev/null || { echo "$t is needed"; exit 1; }
done

cat >job.do <<'EOF2'
set obs 40
set seed 7
generate x = runiform()
generate y = runiform()
serset create y x
local s = r(id)
gdi init 6 4 255 255 255
gdi xbeta = 32000
gdi ybeta = 21333
gdi xbounds = 0 1
gdi ybounds = 0 1
gdi shadergb = 255 0 0
gdi shadepattern = pattern10
gdi shadechange
gdi linergb = 0 0 255
gdi gm_linewidth = 200
gdi penchange
gdi rectangle .25 .25 .5 .5
gdi oval .6 .1 .8 .3
gdi line .1 .9 .9 .6
gdi pieslice .85 .8 .1 0 90
gdi shadergb = 0 128 0
gdi shadechange
gdi linergb = 0 128 0
gdi penchange
gdi symbol = circle
gdi symbolsize = .01
gdi gm_jitter = 800
gdi jitterseed = 12345
gdi scatter `s' 1 2
gdi gm_jitter = 0
gdi symbol = square
gdi point .05 .05
* a marker filled in another colour than its outline, and a hollow one
gdi linergb = 0 0 255
gdi penchange
gdi shadergb = 255 0 0
gdi shadechange
gdi symbol = circle
gdi symbolsize = .04
gdi point .15 .55
gdi shadepattern = none
gdi shadechange
gdi point .3 .8
* a polygon whose figure starts at the current position (no move inside it);
* its outline has the fill's colour, since PDF polygons are not closed before
* they are stroked
gdi shadergb = 0 128 0
gdi shadepattern = pattern10
gdi shadechange
gdi linergb = 0 128 0
gdi penchange
gdi moveto .55 .55
gdi polybegin
gdi lineto .7 .85
gdi lineto .75 .55
gdi polyend
gdi textrgb = 0 0 0
gdi textsize = 20
gdi textchange
gdi text .1 .95 Placed words
gdi end
translate @Graph g.eps
translate @Graph g.pdf
translate @Graph g.png, width(432)
EOF2
expect_status 0 "$orvex" -q -b do job.do
[ -s g.pdf ] && [ -s g.eps ] || fail "the files were not written: $(cat job.log)"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop -r72 -sOutputFile=eps.png g.eps ||
    fail "gs could not render g.eps"
pdftoppm -r 72 -aa no -aaVector no -png -singlefile g.pdf pdf || fail "pdftoppm could not render g.pdf"
/usr/bin/python3 - <<'EOF2' || fail "the PDF and the EPS pictures differ"
from PIL import Image, ImageFilter
eps = Image.open("eps.png").convert("RGB")
pdf = Image.open("pdf.png").convert("RGB")
png = Image.open("g.png").convert("RGB")
assert eps.size == pdf.size == png.size == (432, 288), (eps.size, pdf.size, png.size)
colours = {"red": (255, 0, 0), "blue": (0, 0, 255), "green": (0, 128, 0), "black": (0, 0, 0)}
def mask(im, rgb):
    return Image.frombytes("L", im.size, bytes(255 if p == rgb else 0 for p in im.getdata()))
# text is placed by each device's own rule (the top of the character cell on
# the raster, an offset from the size on PostScript and PDF), so the PNG's
# black is left out
for other, kind in ((pdf, "PDF"), (png, "PNG")):
    for name, rgb in colours.items():
        if kind == "PNG" and name == "black":
            continue
        a, b = mask(eps, rgb), mask(other, rgb)
        na, nb = sum(1 for v in a.getdata() if v), sum(1 for v in b.getdata() if v)
        assert na > 20 and nb > 20, (kind, name, na, nb)
        # every pixel of the colour in one picture lies within 2 pixels (3 for
        # the raster's own marker and pen rules) of one in the other
        reach = 5 if kind == "PDF" else 7
        for x, y, label in ((a, b.filter(ImageFilter.MaxFilter(reach)), "EPS"),
                            (b, a.filter(ImageFilter.MaxFilter(reach)), kind)):
            stray = sum(1 for p, q in zip(x.getdata(), y.getdata()) if p and not q)
            assert stray == 0, "%s: %d %s pixels of the %s picture are not near the other's" % (
                kind, stray, name, label)
# the filled marker's middle is red inside its blue outline; the hollow one's is white
for im, kind in ((eps, "EPS"), (pdf, "PDF"), (png, "PNG")):
    px = im.load()
    assert px[65, 130] == (255, 0, 0), (kind, px[65, 130])
    assert px[130, 58] == (255, 255, 255), (kind, px[130, 58])
EOF2
pdftotext g.pdf pdf.txt
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=eps.txt g.eps 2>/dev/null
expect_in pdf.txt "Placed words"
expect_in eps.txt "Placed words"
finish
