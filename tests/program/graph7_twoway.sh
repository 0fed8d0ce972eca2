#!/usr/bin/env bash
# graph7 twoway: the exported picture of three points read with PIL: a
# marker at each point's place from r(ay), r(by), r(ax), r(bx), nothing in
# the empty corners of the plot, the axis lines left of and below the plot
# region, and with border the top and right edges too; by() with two groups
# draws the second group's markers in the right-hand cell only; box draws
# the box plot of x above the plot.
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
clear
set obs 3
gen x = _n
gen y = _n
replace y = 3 in 2
graph7 y x
display "res=`r(ay)',`r(by)',`r(ax)',`r(bx)',`r(dbox)'"
translate @Graph p.png, width(640)
graph7 y x, border
translate @Graph b.png, width(640)
graph7 y x, twoway box sort
display "boxdbox=`r(dbox)'"
translate @Graph x.png, width(640)
gen g = _n > 1
graph7 y x, by(g)
translate @Graph g.png, width(640)
EOF2
expect_status 0 "$orvex" -q -b do job.do
for f in p b x g; do
    [ -s $f.png ] || fail "$f.png was not exported: $(tail -5 job.log)"
done
res=$(unwrap job.log | sed -n 's/^res=//p')
[ -n "$res" ] || fail "no results: $(tail -5 job.log)"
boxdbox=$(unwrap job.log | sed -n 's/^boxdbox=//p')
BOX="$boxdbox" RES="$res" /usr/bin/python3 - <<'EOF2' || fail "the twoway graph is not where the layout puts it"
import os
from PIL import Image

v = [float(t) for t in os.environ["RES"].split(",")]
ay, by, ax, bx = v[:4]
r0, c0, r1, c1 = [int(t) for t in v[4:8]]

def load(name):
    im = Image.open(name).convert("RGB")
    return im.load(), im.size

px, (w, h) = load("p.png")
bg = px[0, 0]
# the old-graph grid on the page (as the other old-graph pictures place it)
X = lambda col: int(w * (col + 320) / 32640)
Y = lambda row: int(h - h * (23063 - row) / (1.01 * 23063))

def near(px, x, y, d=3):
    return {px[i, j] for i in range(x - d, x + d + 1) for j in range(y - d, y + d + 1)} - {bg}

markers = set()
for (xv, yv) in ((1, 1), (2, 3), (3, 3)):
    seen = near(px, X(ax * xv + bx), Y(ay * yv + by))
    assert seen, ("no marker", xv, yv)
    markers |= seen
# the top-left and bottom-right quarters of the plot hold no point
for (fx, fy) in ((0.25, 0.2), (0.75, 0.8)):
    x = X(c0 + (c1 - c0) * fx)
    y = Y(r0 + (r1 - r0) * fy)
    assert not near(px, x, y, 6), ("drawn in an empty corner", fx, fy)

def line_rows(px, x):
    return sum(1 for y in range(Y(r0), Y(r1)) if px[x, y] != bg)

def line_cols(px, y):
    return sum(1 for x in range(X(c0), X(c1)) if px[x, y] != bg)

def has_vertical(px, xs):
    return any(line_rows(px, x) > 0.9 * (Y(r1) - Y(r0)) for x in xs)

def has_horizontal(px, ys):
    return any(line_cols(px, y) > 0.9 * (X(c1) - X(c0)) for y in ys)

inset = X(c0) - X(c0 - (c1 - c0) * 0.03)
left = range(X(c0) - inset - 4, X(c0))
right = range(X(c1) + 1, X(c1) + inset + 5)
top = range(Y(r0) - inset - 4, Y(r0))
bottom = range(Y(r1) + 1, Y(r1) + inset + 5)
assert has_vertical(px, left), "no axis line left of the plot"
assert has_horizontal(px, bottom), "no axis line below the plot"
assert not has_vertical(px, right), "a right edge without border"
assert not has_horizontal(px, top), "a top edge without border"

pb, _ = load("b.png")
assert has_vertical(pb, right) and has_horizontal(pb, top), "border drew no top or right edge"

# box with sort: the x box plot in a strip above the plot, its box edge
# across the middle half of the plot's columns (quartiles 1.5 and 2.5 of 1..3)
px, _ = load("x.png")
q0, k0, q1, k1 = [int(t) for t in os.environ["BOX"].split(",")[:4]]
runs = [sum(1 for x in range(X(k0), X(k1)) if px[x, y] != bg) for y in range(0, Y(q0) - 8)]
assert runs and max(runs) > 0.4 * (X(k1) - X(k0)), ("no x box above the plot", max(runs or [0]))

# by(): group 0 (one point) left, group 1 (two points) right; the marker
# colour appears in both halves, and the right half holds more of it
pg, _ = load("g.png")
def count(x0, x1):
    return sum(1 for x in range(x0, x1) for y in range(h) if pg[x, y] in markers)
lc, rc = count(0, w // 2), count(w // 2, w)
assert lc > 0 and rc > lc, (lc, rc)
EOF2
finish
