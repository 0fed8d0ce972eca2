#!/usr/bin/env bash
# .gph files read back by an independent reader of the stream layout
# (gph_stream.py): an old-format file recorded by gph open, saving(), and an
# as-is file saved by _asis save; the replay of the as-is file exported to
# PNG matches the export of the graph it was saved from (PIL).
source "$(dirname "$0")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

cat >job.do <<'EOF2'
version 7
program define oldg
    gph open, saving(old)
    gph pen 2
    gph line 0 0 23063 32000
    gph box 100 200 5000 6000 3
    gph text 1000 2000 0 -1 Hello {c -} there
    gph point 3000 4000 800 1
    gph arc 10000 10000 2000 0 32767 2
    gph clear 7000 7000 8000 9000
    gph close
end
oldg
version 12
gdi init 6 4 255 255 255
gdi xbeta = 32000
gdi ybeta = 21333
gdi linergb = 255 0 0
gdi penchange
gdi line .1 .1 .9 .9
gdi shadergb = 0 0 255
gdi shadepattern = pattern10
gdi shadechange
gdi rectangle .5 .2 .7 .4
gdi end
translate @Graph a.png, width(600)
_asis save asis, replace
_asis use asis
translate @Graph b.png, width(600)
EOF2
expect_status 0 "$orvex" -q -b do job.do
[ -s old.gph ] && [ -s asis.gph ] || fail "the .gph files were not written: $(cat job.log)"
PYTHONPATH="$here" /usr/bin/python3 - <<'EOF2' || fail "the .gph files do not follow the stream layout"
import gph_stream
from PIL import Image, ImageChops

s, recs, rest = gph_stream.read("old.gph")
assert s.version == 8 and s.order == "<", (s.version, s.order)
assert rest == b"", rest                      # the recording ends at its end record
state = {r[1][0]: r[1][1:] for r in recs if r[0] == 148 and r[1][0] in (16, 17, 18, 19, 33)}
assert state[33] == [1], state[33]            # old pens
begin = [r for r in recs if r[0] == 0][0][1]
assert begin[:4] == [32000, 21333, 6.0, 4.0], begin
xb, xa = state[17][0], state[16][0]
yb, ya = state[19][0], state[18][0]
assert abs(xb - 32000 / (1.02 * 32000)) < 1e-12 and abs(xa - xb * 320) < 1e-9
assert abs(yb + 21333 / (1.01 * 23063)) < 1e-12 and abs(ya - yb * -23063) < 1e-9
ops = [r[0] for r in recs]
line = [r[1] for r in recs if r[0] == 48][0]
assert line == [314, 21122, 31686, 0], line
assert not [r for r in recs if r[0] == 155], ops   # old-graph text is no marked-up text
text = [r[1] for r in recs if r[0] == 150][0]
assert text[2] == "Hello - there", text       # a plain text record, its entity converted
pie = [r[1] for r in recs if r[0] == 151][0]
assert pie[3] == 90.0 and pie[4] == 450.0, pie
assert ops.count(51) == 2, ops                # the box and the erase box
assert ops[-1] == 15

s, recs, rest = gph_stream.read("asis.gph")
assert s.version == 34, s.version
assert rest == b"\x0f", rest                  # the end record, then the added byte 15
line = [r[1] for r in recs if r[0] == 48][0]
assert line == [3200, 2133, 28800, 19200], line

a = Image.open("a.png").convert("RGB")
b = Image.open("b.png").convert("RGB")
assert a.size == b.size, (a.size, b.size)
assert ImageChops.difference(a, b).getbbox() is None, "the replay draws another picture"
px = a.load()
w, h = a.size
assert px[360, 280] == (0, 0, 255), px[360, 280]     # inside the filled rectangle
red = sum(1 for x in range(w) for y in range(h) if px[x, y] == (255, 0, 0))
assert red > 300, red                                 # the diagonal line
EOF2
finish
