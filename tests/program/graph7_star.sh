#!/usr/bin/env bash
# graph7 star: the stars fill the cells of their grid on the left of the
# plot area, the observations that select() names before the command's
# range included, the key stacks its entries at the top of the right third,
# and select(3 3) draws one star over the whole star area (PIL reads the
# exported pictures).
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
clear
set obs 5
gen a = _n
gen b = _n + 1
gen c = 2 * _n
graph7 a b c in 5/5, star select(1 .)
translate @Graph g.png, width(640)
replace a = 4 - abs(_n - 3)
graph7 a b c, star select(3 3)
translate @Graph one.png, width(640)
EOF2
expect_status 0 "$orvex" -q -b do job.do
[ -s g.png ] && [ -s one.png ] || fail "the pictures were not exported: $(tail -5 job.log)"
/usr/bin/python3 - <<'EOF2' || fail "the stars are not where the layout puts them"
from PIL import Image

def load(name):
    im = Image.open(name).convert("RGB")
    return im.load(), im.size

# the grid maps to the picture with 1 percent borders
def col(c, w): return (c + 320) * w / 32640
def row(r, h): return (r + 23063 * 0.01) * h / (1.01 * 23063)

def drawn(px, bg, w, h, r0, c0, r1, c1):
    """Non-background pixels of the grid rectangle."""
    return sum(px[x, y] != bg
               for y in range(max(0, int(row(r0, h))), min(h, int(row(r1, h)) + 1))
               for x in range(max(0, int(col(c0, w))), min(w, int(col(c1, w)) + 1)))

px, (w, h) = load("g.png")
bg = px[0, 0]
# star area: rows 640 to 21736, columns 0 to 20583; five stars make a 3 x 3 grid
R0, R1, C1 = 640, 21736, 20583
ch, cw = (R1 - R0) / 3, C1 / 3
m = 300   # keep off the cell borders
for cell in range(9):
    r, c = divmod(cell, 3)
    n = drawn(px, bg, w, h, R0 + r * ch + m, c * cw + m, R0 + (r + 1) * ch - m, (c + 1) * cw - m)
    if cell < 5:
        assert n > 20, ("star", cell + 1, "has no drawing in its cell", n)
    else:
        assert n == 0, ("cell", cell + 1, "should be empty", n)
# nothing between the star area and the key, nothing below the plot area
assert drawn(px, bg, w, h, 0, C1 + 200, 23063, 21440 - 200) == 0
assert drawn(px, bg, w, h, R1 + 200, 0, 22376, 32000) == 0
# the key: three entries from the top of the right third, 1184 rows each
assert drawn(px, bg, w, h, R0, 21440, R0 + 3 * 1184, 32000) > 50
assert drawn(px, bg, w, h, R0 + 3 * 1184 + 300, 21440, R1, 32000) == 0

px, (w, h) = load("one.png")
bg = px[0, 0]
# one untitled star over the whole star area, inset by 2 percent (412 columns):
# observation 3 holds a's maximum, so the first ray runs up the middle column
# (10291) from the centre row to row 640 + 412
x = int(col(10291, w))
top = int(row(R0 + 412, h))
centre = int(row((R0 + R1) / 2, h))
ray = [y for y in range(int(row(R0, h)), centre) if any(px[x + d, y] != bg for d in (-1, 0, 1))]
assert ray, "no upward ray"
assert abs(min(ray) - top) <= 2, (min(ray), top)
assert all(px[x + d, y] == bg for y in range(0, top - 2) for d in (-1, 0, 1))
EOF2
finish
