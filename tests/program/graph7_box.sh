#!/usr/bin/env bash
# graph7 box: the exported picture of the box plot of 1 to 8 and 40 read
# with PIL: the box from the lower quartile 3 to the upper quartile 7 with
# the median 5 across it, centred in the plot region, whisker ends at the
# adjacent values 1 and 8 half the box wide, nothing on the centre column
# between 8 and 40, and 40 drawn as an outside marker on that column.
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
clear
set obs 9
gen a = _n
replace a = 40 in 9
graph7 a, box
display "ay=" %21.0g r(ay) " by=" %21.0g r(by)
translate @Graph b.png, width(640)
EOF2
expect_status 0 "$orvex" -q -b do job.do
[ -s b.png ] || fail "the picture was not exported: $(tail -5 job.log)"
ay=$(unwrap job.log | sed -n 's/^ay= *\([^ ]*\) by=.*/\1/p')
by=$(unwrap job.log | sed -n 's/^ay=.* by= *//p')
[ -n "$ay" ] && [ -n "$by" ] || fail "no transform results: $(tail -5 job.log)"
AY="$ay" BY="$by" /usr/bin/python3 - <<'EOF2' || fail "the box plot is not where the chart puts it"
import os
from PIL import Image

ay, by = float(os.environ["AY"]), float(os.environ["BY"])
im = Image.open("b.png").convert("RGB")
px = im.load()
w, h = im.size
bg = px[0, 0]
# the old-graph grid on the page (as in the bar chart's picture test)
X = lambda col: int(w * (col + 320) / 32640)
Y = lambda row: int(h - h * (23063 - row) / (1.01 * 23063))
at = lambda v: Y(int(ay * v + by))

def runs(y):
    out, start = [], None
    for x in range(w):
        ink = px[x, y] != bg
        if ink and start is None:
            start = x
        if not ink and start is not None:
            out.append((start, x - 1))
            start = None
    return out

def longest(v):
    best = (0, -1)
    for y in range(at(v) - 2, at(v) + 3):
        for r in runs(y):
            if r[1] - r[0] > best[1] - best[0]:
                best = r
    return best

m0, m1 = longest(5)
width = m1 - m0
assert width > w / 3, (m0, m1, w)           # one box is about two thirds of the cell
mid = (m0 + m1) // 2
assert abs(mid - w / 2) < w * 0.08, (mid, w)   # centred in the plot region
for q in (3, 7):                             # the quartiles span the same columns
    q0, q1 = longest(q)
    assert abs(q0 - m0) <= 2 and abs(q1 - m1) <= 2, (q, q0, q1, m0, m1)
# inside the box only its two sides: the middle of the row of 4 is empty
y4 = at(4)
assert all(px[x, y4] == bg for x in range(m0 + 4, m1 - 3)), "the box is not hollow"
# the adjacent values 1 and 8 end the whiskers half the box wide
for v in (1, 8):
    a0, a1 = longest(v)
    assert abs((a1 - a0) - width / 2) < width * 0.1, (v, a0, a1, width)
    assert abs((a0 + a1) / 2 - mid) <= 3, (v, a0, a1, mid)
# the whisker between the quartile 3 and 1 runs on the centre column
assert any(px[x, at(2)] != bg for x in range(mid - 2, mid + 3)), "no lower whisker"
# between 8 and 40 nothing on the centre column
for v in (12, 20, 30):
    y = at(v)
    assert all(px[x, y] == bg for x in range(mid - 8, mid + 9)), ("ink at", v)
# 40 lies above the fence 13: a marker on the centre column
y40 = at(40)
ink = [(x, y) for y in range(y40 - 6, y40 + 7) for x in range(mid - 8, mid + 9) if px[x, y] != bg]
assert ink, "no outside marker at 40"
EOF2
finish
