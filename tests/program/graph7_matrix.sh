#!/usr/bin/env bash
# graph7, matrix: with half, four variables draw ten framed cells (the lower
# triangle and the diagonal) and leave the upper triangle empty; markers only
# in the off-diagonal cells; without half every off-diagonal cell plots;
# connect(L) draws as connect(l) (PIL reads the exported pictures).
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
clear
set obs 15
gen a = _n
gen b = sqrt(_n)
gen c = mod(_n, 4)
gen d = -_n
graph7 a b c d, matrix half nolabel
translate @Graph half.png, width(640)
graph7 a b c d, matrix nolabel
translate @Graph full.png, width(640)
graph7 a b c, matrix nolabel connect(L)
translate @Graph bigl.png, width(640)
graph7 a b c, matrix nolabel connect(l)
translate @Graph smalll.png, width(640)
graph7 a b c, matrix nolabel
translate @Graph none.png, width(640)
EOF2
expect_status 0 "$orvex" -q -b do job.do
for f in half full bigl smalll none; do
    [ -s $f.png ] || fail "$f.png was not exported: $(tail -5 job.log)"
done
/usr/bin/python3 - <<'EOF2' || fail "the matrix cells are not where the layout puts them"
from PIL import Image, ImageChops

def load(name):
    im = Image.open(name).convert("RGB")
    return im, im.load(), im.size

K = 4
GRID = None  # the frames' extent: the cells' region (no label strips with nolabel)

def extent(px, w, h, bg):
    xs = [x for y in range(h) for x in range(w) if px[x, y] != bg]
    ys = [y for y in range(h) for x in range(w) if px[x, y] != bg]
    return min(xs), min(ys), max(xs), max(ys)

def cell(i, j, w, h):
    """Pixel box of the cell in column i, row j of the K x K grid."""
    x0, y0, x1, y1 = GRID
    cw, rh = (x1 - x0) / K, (y1 - y0) / K
    return x0 + i * cw, y0 + j * rh, x0 + (i + 1) * cw, y0 + (j + 1) * rh

def inside(px, box, bg, shrink=0.12):
    """Colours of the pixels well inside a box (its edges left out)."""
    x0, y0, x1, y1 = box
    dx, dy = (x1 - x0) * shrink, (y1 - y0) * shrink
    seen = {}
    for y in range(int(y0 + dy), int(y1 - dy)):
        for x in range(int(x0 + dx), int(x1 - dx)):
            c = px[x, y]
            if c != bg:
                seen[c] = seen.get(c, 0) + 1
    return seen

def framed(px, box, bg):
    """True when each of the four edges carries a line near it."""
    x0, y0, x1, y1 = [int(round(v)) for v in box]
    xm, ym = (x0 + x1) // 2, (y0 + y1) // 2
    def near(points):
        return any(px[x, y] != bg for x, y in points)
    top = near([(xm, y) for y in range(max(y0 - 2, 0), y0 + 3)])
    bottom = near([(xm, y) for y in range(y1 - 2, y1 + 3)])
    left = near([(x, ym) for x in range(max(x0 - 2, 0), x0 + 3)])
    right = near([(x, ym) for x in range(x1 - 3, x1 + 2)])
    return top and bottom and left and right

im, px, (w, h) = load("half.png")
bg = px[w - 1, h - 1]  # the note strip stays empty
GRID = extent(px, w, h, bg)
# the cells fill the region above the note strip (687 of 23,063 rows), less its margins
assert GRID[3] < h * (1 - 687 / 23063), GRID
assert GRID[2] - GRID[0] > 0.95 * w and GRID[3] - GRID[1] > 0.9 * h * (1 - 687 / 23063), GRID
markers = set()
for i in range(K):
    for j in range(K):
        box = cell(i, j, w, h)
        seen = inside(px, box, bg)
        if j < i:
            assert not seen, ("upper cell drawn", i, j)
            continue
        assert framed(px, box, bg), ("cell not framed", i, j)
        if j > i:
            assert seen, ("no markers", i, j)
            markers |= set(seen)
drawn = sum(1 for i in range(K) for j in range(K) if j >= i and framed(px, cell(i, j, w, h), bg))
assert drawn == 10, drawn
# the top-right cell has no frame: nothing on its right edge
x0, y0, x1, y1 = [int(v) for v in cell(3, 0, w, h)]
assert all(px[x, (y0 + y1) // 2] == bg for x in range(x1 - 3, x1 + 1)), "top-right edge drawn"

# without half the upper triangle plots as well, in the markers' colour
im, px, (w, h) = load("full.png")
for i in range(K):
    for j in range(K):
        seen = inside(px, cell(i, j, w, h), bg)
        if i != j:
            assert set(seen) & markers, ("no markers", i, j)
        else:
            assert not set(seen) & markers, ("markers on the diagonal", i, j)

# connect(L) is connect(l); both differ from no connection
bl, _, _ = load("bigl.png")
sl, _, _ = load("smalll.png")
no, _, _ = load("none.png")
assert ImageChops.difference(bl, sl).getbbox() is None, "connect(L) differs from connect(l)"
assert ImageChops.difference(sl, no).getbbox() is not None, "connect(l) drew no lines"
EOF2
finish
