#!/usr/bin/env bash
# Serset plots, a filled contour and an area plot drawn with gdi, exported to
# PNG and compared pixel by pixel with the committed expected picture; the
# same graph as TIFF, read back by tiffinfo and Python's PIL.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.bash"

cat >job.do <<'EOF'
set obs 8
gen x = _n / 10
gen y = mod(_n * 3, 8) / 10 + .05
gen w = _n
gen lev = cond(_n <= 4, 1, 2)
replace y = . in 5
serset create x y lev w
local s = r(id)
gdi init 4 3 255 255 255
gdi xbeta = 32000
gdi ybeta = 24000
* an area under the curve, closed at the gap and dropped to y = 0
gdi shadepattern = pattern10
gdi shadergb = 255 200 0
gdi shadechange
gdi linergb = 255 200 0
gdi penchange
gdi areas `s' 2 1 1 8 1 1 0 0 1
* filled contour: two levels (the third variable), two polygons in their shades
gdi cshadeset = 1 0 0 255
gdi cshadeset = 2 0 200 0
gdi filledcontour `s' 0 1 2
* markers, weighted markers and a connected line in red
gdi linergb = 255 0 0
gdi penchange
gdi symbol = circle
gdi symbolsize = .012
gdi scatter `s' 1 2
gdi scatterline_connect_type = stairstep
gdi scatterline `s' 1 2
* weighted squares in blue with the axes swapped
gdi linergb = 0 0 255
gdi penchange
gdi symbol = square
gdi symbolsize = .006
gdi scatterweight `s' 2 1 4 0.5
gdi end
translate @Graph plot.png, width(240) height(180)
translate @Graph plot.tif, width(240) height(180)
translate @Graph big.tif, width(800) height(600)
translate @Graph big.png, width(800) height(600)
EOF
expect_status 0 "$orvex" -q -b do job.do
[ -s plot.png ] && [ -s plot.tif ] || fail "the pictures were not written: $(cat job.log)"
if command -v tiffinfo >/dev/null; then
    tiffinfo -s big.tif >tif.txt 2>&1 || fail "tiffinfo refused big.tif: $(cat tif.txt)"
    expect_in tif.txt "Image Width: 800 Image Length: 600"
    expect_in tif.txt "Rows/Strip: 20"
    expect_in tif.txt "30 Strips:"
    tiffinfo plot.tif >small.txt 2>&1 || fail "tiffinfo refused plot.tif: $(cat small.txt)"
fi
/usr/bin/python3 - "$here/graph_serset_plot.expected.png" <<'EOF' || fail "the pictures differ from the expected ones"
import sys
from PIL import Image, ImageChops
got = Image.open("plot.png").convert("RGB")
want = Image.open(sys.argv[1]).convert("RGB")
assert got.size == want.size == (240, 180), (got.size, want.size)
box = ImageChops.difference(got, want).getbbox()
assert box is None, "pixels differ inside %s" % (box,)
# the TIFF holds the same pixels as the PNG of the same size
assert Image.open("plot.tif").convert("RGB").tobytes() == got.tobytes()
assert Image.open("big.tif").convert("RGB").tobytes() == Image.open("big.png").convert("RGB").tobytes()
raw = open("big.tif", "rb").read()
assert raw[:4] == b"MM\x00\x2a"
EOF

# labels looked up in a class object: members __D_1 and __D_3 exist, __D_2 does not
printf 'class null {\n}\n' >null.class
cat >labels.do <<'EOF'
set obs 3
gen x = _n / 4
gen lab = _n
serset create x x lab
.lab = .null.new
.lab.Declare __D_1 = "one"
.lab.Declare __D_3 = "three"
gdi init 4 3 255 255 255
gdi xbeta = 32000
gdi ybeta = 24000
gdi textrgb = 0 0 0
gdi textsize = 30
gdi textchange
gdi scatterlabel 0 1 2 3 `.lab.objkey'
gdi end
translate @Graph labels.png, width(240)
EOF
expect_status 0 "$orvex" -q -b do labels.do
/usr/bin/python3 - <<'EOF' || fail "the labels are not where their members say"
from PIL import Image
im = Image.open("labels.png").convert("RGB")
px = im.load()
w, h = im.size
def dark(x0, y0):
    # text pixels in the box to the right of and below the point
    return sum(1 for x in range(x0 - 5, min(x0 + 60, w)) for y in range(y0 - 5, min(y0 + 30, h))
               if sum(px[x, y]) < 200)
points = [(int(w * k / 4), int(h - h * k / 4)) for k in (1, 2, 3)]
assert dark(*points[0]) > 20, points[0]
assert dark(*points[1]) == 0, points[1]
assert dark(*points[2]) > 20, points[2]
EOF
finish
