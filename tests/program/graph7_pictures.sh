#!/usr/bin/env bash
# Every kind of old-style graph drawn by graph7 from one small dataset,
# exported to PNG and compared pixel by pixel with the committed expected
# pictures in graph7_expected/ (twoway, bar by groups, box, histogram, pie,
# star, half scatter-plot matrix, oneway).
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.bash"

cat >job.do <<'EOF'
set obs 12
gen x = _n
gen y = mod(_n * 5, 12) + 1
gen z = 13 - y
gen g = cond(_n <= 6, 1, 2)
graph7 y x
translate @Graph twoway.png, width(240) height(180) replace
graph7 y z, bar by(g)
translate @Graph bar.png, width(240) height(180) replace
graph7 y z, box
translate @Graph box.png, width(240) height(180) replace
graph7 y, bin(4)
translate @Graph hist.png, width(240) height(180) replace
graph7 y z x, pie
translate @Graph pie.png, width(240) height(180) replace
graph7 y z x, star
translate @Graph star.png, width(240) height(180) replace
graph7 y z x, matrix half
translate @Graph matrix.png, width(240) height(180) replace
graph7 y z, oneway
translate @Graph oneway.png, width(240) height(180) replace
EOF
expect_status 0 "$orvex" -q -b do job.do
/usr/bin/python3 - "$here/graph7_expected" <<'EOF' || fail "the pictures differ from the expected ones"
import sys
from PIL import Image, ImageChops
bad = []
for name in ("twoway", "bar", "box", "hist", "pie", "star", "matrix", "oneway"):
    got = Image.open(name + ".png").convert("RGB")
    want = Image.open("%s/%s.png" % (sys.argv[1], name)).convert("RGB")
    if got.size != want.size:
        bad.append("%s: size %s, expected %s" % (name, got.size, want.size))
        continue
    box = ImageChops.difference(got, want).getbbox()
    if box is not None:
        bad.append("%s: pixels differ inside %s" % (name, box))
assert not bad, "; ".join(bad)
EOF
finish
