#!/usr/bin/env bash
# graph7 pie: the key's percentages of the whole sample, weights and if,
# group titles (by value, value label, Total), accumulate, and the slices'
# angles read from saved .gph files; the exported picture has its slices in
# the colours of their key boxes around a closed pie.
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
clear
input g a b w
1 1 1 1
1 3 1 0
2 2 2 -1
2 2 6 .
3 5 1 2
3 0 1 1
end
label var b "Bee label"
graph7 a b, pie saving(whole)
graph7 a b [aw=w], pie saving(weighted)
graph7 a b if g != 2, pie saving(cond)
graph7 a b, pie by(g) totals saving(groups)
label define gl 1 "low" 2 "mid" 3 "high"
label values g gl
graph7 a b, pie by(g) accumulate saving(accum)
clear
set obs 4
gen a = _n
gen b = 2
gen c = 1
gen d = 1
gen e = 1
graph7 a b c d e, pie
translate @Graph p.png, width(640)
EOF2
expect_status 0 "$orvex" -q -b do job.do
[ -s p.png ] && [ -s accum.gph ] || fail "the graphs were not written: $(tail -5 job.log)"
/usr/bin/python3 - <<'EOF2' || fail "the saved pies are not what the data give"
import re, struct

def texts(name):
    return [t.decode() for t in re.findall(rb"[ -~]{3,}", open(name, "rb").read())]

def slices(name):
    """(start, end) of every pie-slice record (opcode 151: x, y, radius, two
    angles in degrees), turned back into old-graph angles."""
    d = open(name, "rb").read()
    out = []
    for m in re.finditer(rb"\x97", d):
        p = m.start()
        if p + 23 > len(d):
            continue
        a1, a2 = struct.unpack("<dd", d[p + 7:p + 23])
        end, start = [round(32767 - (a - 90) * 32767 / 360) for a in (a1, a2)]
        if 0 <= start <= 32767 and 0 <= end <= 32767 and abs(a1 - deg(end)) < 1e-9:
            out.append((start, end))
    return out

def deg(a):
    return (32767.0 - a) * 360 / 32767 + 90

def pie(shares):
    """Slices of one pie: truncated shares of the turn, the last to 32767."""
    out, start = [], 0
    for i, s in enumerate(shares):
        end = 32767 if i == len(shares) - 1 else start + int(s * 32767)
        out.append((start, end))
        start = end
    return out

# whole sample: a sums 13, b 12
t = texts("whole.gph")
assert "  52% a" in t and "  48% Bee label" in t, t
assert slices("whole.gph") == pie([13 / 25, 12 / 25]), slices("whole.gph")
# weights: 1, 0, -1 and missing leave observations 1, 5 and 6 (weights 1, 2, 1)
a, b = 1 * 1 + 5 * 2 + 0 * 1, 1 * 1 + 1 * 2 + 1 * 1
assert slices("weighted.gph") == pie([a / (a + b), b / (a + b)]), slices("weighted.gph")
assert "  73% a" in texts("weighted.gph"), texts("weighted.gph")
# if: groups 1 and 3 only
assert slices("cond.gph") == pie([9 / 13, 4 / 13]), slices("cond.gph")
# by with totals: titles by value, the key of the whole sample in each
t = texts("groups.gph")
for title in ("g==1", "g==2", "g==3", "Total"):
    assert title in t, (title, t)
assert t.count("  52% a") == 1, t
assert slices("groups.gph") == pie([4 / 6, 2 / 6]) + pie([4 / 12, 8 / 12]) + pie([5 / 7, 2 / 7]) \
    + pie([13 / 25, 12 / 25]), slices("groups.gph")
# accumulate: the value labels alone as titles; pie g sums groups 1 to g
t = texts("accum.gph")
for title in ("low", "mid", "high"):
    assert title in t, (title, t)
assert "g==1" not in t and "Total" not in t, t
assert slices("accum.gph") == pie([4 / 6, 2 / 6]) + pie([8 / 18, 10 / 18]) + pie([13 / 25, 12 / 25]), \
    slices("accum.gph")
EOF2
/usr/bin/python3 - <<'EOF2' || fail "the exported pie is not where its layout puts it"
import math
from PIL import Image

im = Image.open("p.png").convert("RGB")
px = im.load()
w, h = im.size
bg = px[0, 0]
# the grid maps to the picture with 1 percent borders: column c -> (c + 320) w / 32640
def col(c): return (c + 320) * w / 32640
def row(r): return (r + 23063 * 0.01) * h / (1.01 * 23063)
# pie area: columns 0 to 20583; centre column 10291, radius 7719 (grid)
cx, r = col(10291), 7719 * w / 32640
ys = [y for y in range(h) if px[int(cx), y] != bg]
cy = (min(ys) + max(ys)) / 2
assert abs((max(ys) - min(ys)) / 2 - r) < 3, (min(ys), max(ys), r)
# the circle is closed: every direction meets the rim
for k in range(72):
    t = 2 * math.pi * k / 72
    # (a one-pixel rim drawn diagonally can slip between the ray's pixels)
    hit = any(px[int(cx + q * math.sin(t)) + dx, int(cy - q * math.cos(t)) + dy] != bg
              for q in [r + d / 2 for d in range(-6, 5)] for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    assert hit, ("no rim at", k * 5, "degrees")
# outside the pie, within its area, nothing is drawn
for x, y in [(int(cx - r - 8), int(cy - r)), (int(cx + r + 8), int(cy + r)), (int(cx - r * 0.9), int(cy - r * 0.9))]:
    assert px[x, y] == bg, (x, y, px[x, y])
# key boxes: 570 columns from the key area's left edge (column 21440)
kx = int(col(21440))
box_rows = [y for y in range(h) if any(px[x, y] != bg for x in (kx - 1, kx, kx + 1))]
assert box_rows and min(box_rows) < h / 4, box_rows[:5]
def colours(points):
    return {px[x, y] for x, y in points if px[x, y] != bg}
# five entries: the colour of key box i fills slice i (shares 1/3, 4/15, 2/15 x 3, clockwise from the top)
shares = [10 / 30, 8 / 30, 4 / 30, 4 / 30, 4 / 30]
groups, cur = [], []
for y in range(box_rows[0], box_rows[-1] + 2):
    if y in box_rows:
        cur.append(y)
    elif cur:
        groups.append(cur)
        cur = []
assert len(groups) == 5, [(g[0], g[-1]) for g in groups]
start = 0
for i, g in enumerate(groups):
    edge = colours([(x, y) for y in g for x in (kx - 1, kx, kx + 1)])
    assert len(edge) == 1, edge
    mid = 2 * math.pi * (start + shares[i] / 2)
    start += shares[i]
    inside = colours([(int(cx + q * math.sin(mid + e)), int(cy - q * math.cos(mid + e)))
                      for q in range(int(r * 0.3), int(r * 0.95)) for e in (-0.05, 0, 0.05)])
    assert edge <= inside, (i, edge, inside)
EOF2
finish
