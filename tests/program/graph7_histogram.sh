#!/usr/bin/env bash
# graph7 histogram: five bins of 0 to 10 with the value 10 in the fifth, the
# normal curve scaled to the bars, and the axis lines at the left and the
# bottom of the plot (PIL reads the exported picture).
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
clear
set obs 11
gen x = _n - 1
graph7 x, bin(5) freq normal(5 3)
translate @Graph a.png, width(640)
graph7 x, bin(5) freq noaxis
translate @Graph b.png, width(640)
EOF2
expect_status 0 "$orvex" -q -b do job.do
[ -s a.png ] && [ -s b.png ] || fail "the pictures were not exported: $(tail -5 job.log)"
/usr/bin/python3 - <<'EOF2' || fail "the bars, the curve or the axes are not where the histogram puts them"
import math
from PIL import Image

im = Image.open("a.png").convert("RGB")
px = im.load()
w, h = im.size
bg = px[0, 0]
found = {}
for y in range(h):
    for x in range(w):
        c = px[x, y]
        if c != bg:
            found.setdefault(c, []).append((x, y))
# three colours: the axes and text (pen 1), the bars (pen 2), the curve (pen 3)
assert len(found) == 3, sorted((c, len(p)) for c, p in found.items())
def bbox(points):
    xs = [p[0] for p in points]; ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)
bars = max(found, key=lambda c: len(found[c]))
bx0, by0, bx1, by1 = bbox(found[bars])
others = [c for c in found if c != bars]
curve = max(others, key=lambda c: bbox(found[c])[0])  # the axes' text reaches further left
axes = [c for c in others if c != curve][0]
cx0, cy0, cx1, cy1 = bbox(found[curve])
assert bx0 > w / 10 and bx1 > 0.9 * w, (bx0, bx1)

# the bars' side edges: six columns filled from the base up, equally spaced
height = by1 - by0
def filled(x, top):
    return sum(px[x, y] == bars for y in range(top, by1 + 1)) >= 0.95 * (by1 + 1 - top)
low_top = by1 - int(0.6 * height)   # below the tops of the bars of count 2
edges = [x for x in range(bx0, bx1 + 1) if filled(x, low_top)]
groups = []
for x in edges:
    if groups and x - groups[-1][-1] <= 1:
        groups[-1].append(x)
    else:
        groups.append([x])
centres = [sum(g) / len(g) for g in groups]
assert len(centres) == 6, centres
step = (centres[-1] - centres[0]) / 5
assert all(abs(c - (centres[0] + k * step)) <= 1.5 for k, c in enumerate(centres)), centres

# heights 2, 2, 2, 2, 3: above two thirds of the tallest bar only the fifth
row = by1 - int(0.8 * height)
xs = [x for x in range(w) if px[x, row] == bars]
assert xs and min(xs) >= centres[4] - 1.5 and max(xs) <= centres[5] + 1.5, (row, xs[:3], xs[-3:])
top4 = min(y for y in range(by0, by1) if px[int((centres[0] + centres[1]) / 2), y] == bars)
assert abs((by1 - top4) / height - 2 / 3) < 0.02, (top4, by0, by1)

# the curve N(5, 3) over the bars: its peak at the middle, 2.925 of the
# tallest bar's 3, and at both ends its height at two sd below the mean
peak = 2 * 11 / (math.sqrt(2 * math.pi) * 3)
assert abs(cx0 - bx0) <= 2 and abs(cx1 - bx1) <= 2, (cx0, cx1, bx0, bx1)
assert abs((by1 - cy0) / height - peak / 3) < 0.01, (cy0, by0, by1)
top_x = [x for x, y in found[curve] if y == cy0]
assert abs(sum(top_x) / len(top_x) - (bx0 + bx1) / 2) < 4, top_x
end = peak * math.exp(-(5 / 3) ** 2 / 2)
left_y = min(y for x, y in found[curve] if x == cx0)
assert abs((by1 - left_y) / height - end / 3) < 0.02, (left_y, end)

# the axis lines: a column at the left of the bars and a row below them
left = [x for x in range(bx0) if sum(px[x, y] == axes for y in range(by0, by1)) > 0.9 * height]
below = [y for y in range(by1, h) if sum(px[x, y] == axes for x in range(bx0, bx1)) > 0.9 * (bx1 - bx0)]
assert left and below, (left, below)

# noaxis: no frame, the same bars
nb = Image.open("b.png").convert("RGB")
npx = nb.load()
assert not [x for x in range(bx0) if sum(npx[x, y] == axes for y in range(by0, by1)) > 0.9 * height]
assert [x for x in range(w) if npx[x, row] == bars] == xs
EOF2
finish
