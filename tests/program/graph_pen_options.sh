#!/usr/bin/env bash
# translate @Graph's pen and marker options reach every export kind: an old
# graph (drawn with the scheme's pens) exported to PDF, the printer's file
# and both metafiles with pen1_color() ... background_color() carries that
# colour; options are checked the same way for all of them.
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
set obs 20
generate x = _n
generate y = x^2
graph7 y x
local pens pen1_color(17 34 51) pen2_color(17 34 51) background_color(17 34 51) pen2_thick(9) symmag_all(50) symmag_O(200)
foreach f in pdf emf wmf prn {
    translate @Graph a.`f'
    translate @Graph b.`f', `pens'
    capture noisily translate @Graph c.`f', pen3_color(255 0)
    assert _rc == 198
    capture noisily translate @Graph c.`f', pen3_thick(10)
    assert _rc == 198
    capture noisily translate @Graph c.`f', symmag_all(x)
    assert _rc == 198
    capture confirm file c.`f'
    assert _rc == 601
}
EOF2
expect_status 0 "$orvex" -q -b do job.do
expect_in job.log "invalid rgb value in pen3_color()"
expect_in job.log "pen3_thick must be between 1 and 9"
expect_in job.log "\"x\" found where integer expected"
/usr/bin/python3 - <<'EOF2' || fail "the pen colour did not reach every export: $(head -c 600 job.log)"
import re, zlib
def streams(name):
    d = open(name, "rb").read()
    out = b""
    for m in re.finditer(rb"stream\r?\n(.*?)endstream", d, re.S):
        try:
            out += zlib.decompress(m.group(1))
        except zlib.error:
            out += m.group(1)
    return out
rgb = bytes([17, 34, 51])
for f in ("emf", "wmf"):
    a, b = open("a." + f, "rb").read(), open("b." + f, "rb").read()
    assert rgb not in a and b.count(rgb) >= 3, f
assert b"0.06667 0.13333 0.2 rg" not in streams("a.pdf")
assert b"0.06667 0.13333 0.2 rg" in streams("b.pdf")
# the printer's file is a page holding the graph as an RGB picture
assert rgb * 4 not in streams("a.prn") and streams("b.prn").count(rgb * 4) > 100
EOF2
finish
