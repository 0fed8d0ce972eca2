#!/usr/bin/env bash
# graph7 bar: the exported picture of a stacked bar of 3, 5 and -2 (three
# variables, one group) read with PIL: one bar centred in the plot region
# from the top of the region (8) to its bottom (-2), the variables' colours
# meeting at the rows of 3 and 0, and nothing drawn beside the bar; and side
# by side, three bars of one group in three separate column ranges.
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
clear
set obs 1
gen a = 3
gen b = 5
gen c = -2
graph7 a b c, bar stack
display "dbox=`r(dbox)'"
translate @Graph s.png, width(640)
graph7 a b c, bar
translate @Graph u.png, width(640)
EOF2
expect_status 0 "$orvex" -q -b do job.do
[ -s s.png ] && [ -s u.png ] || fail "the pictures were not exported: $(tail -5 job.log)"
dbox=$(unwrap job.log | sed -n 's/^dbox=//p')
[ -n "$dbox" ] || fail "no dbox result: $(tail -5 job.log)"
DBOX="$dbox" /usr/bin/python3 - <<'EOF2' || fail "the bars are not where the chart puts them"
import os
from PIL import Image

r0, c0, r1, c1 = [int(v) for v in os.environ["DBOX"].split(",")[:4]]

def load(name):
    im = Image.open(name).convert("RGB")
    return im.load(), im.size

px, (w, h) = load("s.png")
bg = px[0, 0]
# the old-graph grid on the page: 1 percent of the width to the left, 2 in
# all; 1 percent of the height at the top
X = lambda col: int(w * (col + 320) / 32640)
Y = lambda row: int(h - h * (23063 - row) / (1.01 * 23063))
mid = X((c0 + c1) // 2)
# the bar's extent on the centre columns, below the key
rows = [y for y in range(Y(r0) - 3, h) for x in range(mid - 3, mid + 4) if px[x, y] != bg]
top, bottom = min(rows), max(rows)
assert abs(top - Y(r0)) <= 2, (top, Y(r0))   # 8, the top of the range, on the region's top row
assert bottom > Y(r1), (bottom, Y(r1))       # -2 on the inner region's bottom, below the plot region

def colours(f0, f1):
    y0, y1 = top + int((bottom - top) * f0), top + int((bottom - top) * f1)
    return {px[x, y] for y in range(y0, y1) for x in range(mid - 6, mid + 7)} - {bg}

# 8 down to 3 is b, 3 down to 0 is a, 0 down to -2 is c
upper, middle, lower = colours(0.05, 0.45), colours(0.55, 0.75), colours(0.85, 0.95)
assert upper and middle and lower, (upper, middle, lower)
assert not (upper & middle) and not (middle & lower) and not (upper & lower), (upper, middle, lower)

# beside the bar (a twelfth of the cell from either side) only the axis line
for col in (c0 + (c1 - c0) // 24, c1 - (c1 - c0) // 24):
    marks = [y for y in range(top + 3, bottom - 3) if px[X(col), y] != bg]
    assert len(marks) <= 3, (col, marks)

# side by side (the same layout, the range -2 to 5): b alone reaches 4 and c
# alone -1; c's bar begins where b's ends, each 2/7 of the group's cell wide
px, _ = load("u.png")
at = lambda v: top + int((bottom - top) * (5 - v) / 7)

def run(v):
    xs = [x for x in range(X(c0), X(c1)) if px[x, at(v)] != bg]
    assert len(xs) >= 2, (v, xs)  # at least the two edges of the outline
    return xs[0], xs[-1]

b0, b1 = run(4)
k0, k1 = run(-1)
width = X(c1) - X(c0)
assert abs((b1 - b0) - width * 2 / 7) < width * 0.05, (b0, b1, width)
assert abs((k1 - k0) - (b1 - b0)) <= 2, (b0, b1, k0, k1)
assert abs(k0 - b1) <= 2, (b1, k0)
# the bars of the group are centred in the cell: a quarter bar before a's
a0 = b0 - (b1 - b0)
assert abs((a0 + k1) / 2 - (X(c0) + X(c1)) / 2) < width * 0.06, (a0, k1, c0, c1)
EOF2
finish
