#!/usr/bin/env bash
# graph7 oneway: the saved strips read record by record (gph_stream.py): one
# vertical tick per observation at its value between the range ends, dots
# in proportion to the weights when a weight is given, the accumulated
# groups, the box above its strip; the exported picture has the ticks where
# the records put them and nothing between them (PIL).
source "$(dirname "$0")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

cat >job.do <<'EOF2'
clear
input x w g
0 1 1
2.5 1 1
5 1 2
7.5 1 2
10 4 3
end
graph7 x, o saving(plain)
translate @Graph plain.png, width(640)
graph7 x [fw=w], o saving(weighted)
graph7 x, o by(g) saving(groups)
graph7 x, o by(g) accumulate saving(accum)
graph7 x, o box saving(box)
EOF2
expect_status 0 "$orvex" -q -b do job.do
for f in plain.png plain.gph weighted.gph groups.gph accum.gph box.gph; do
    [ -s $f ] || fail "$f was not written: $(tail -5 job.log)"
done
PYTHONPATH="$here" /usr/bin/python3 - <<'EOF2' || fail "the strips are not what the data give"
from collections import Counter
import gph_stream
from PIL import Image

def recs(name, op):
    return [f for o, f in gph_stream.read(name)[1] if o == op]

def texts(name):
    return {f[2]: (f[0], f[1]) for f in recs(name, 150)}

# one strip: five vertical ticks of one height, evenly spaced from the
# column of the minimum's label to the column of the maximum's
lines = recs("plain.gph", 48)
assert len(lines) == 5, lines
assert all(l[0] == l[2] for l in lines), lines
assert len({(l[1], l[3]) for l in lines}) == 1, lines
xs = sorted(l[0] for l in lines)
t = texts("plain.gph")
lo, hi = t["0"][0], t["10"][0]
assert xs[0] == lo and xs[-1] == hi, (xs, lo, hi)
for k, x in enumerate(xs):
    assert abs(x - (lo + k * (hi - lo) / 4)) <= 1, (k, x, xs)
assert abs(t["x"][0] - (lo + hi) / 2) <= 1, t      # the variable's name centred
assert t["x"][1] == t["0"][1] == t["10"][1], t      # on one baseline
assert t["x"][1] < min(l[3] for l in lines), t      # below the ticks (y grows upwards)

# weights 1, 1, 1, 1, 4 of 8 with the jitter of 3: trunc(w/8*5*3) dots
# (1 for each light observation, 7 for the heavy one) and no ticks
assert recs("weighted.gph", 48) == [], recs("weighted.gph", 48)
dots = Counter(p[0] for p in recs("weighted.gph", 52))
assert sorted(dots.items()) == [(x, 7 if x == hi else 1) for x in xs], dots

# by(g): groups of 2, 2 and 1 observations; accumulated: 2, 4 and 5
def per_strip(name):
    return sorted(Counter((l[1], l[3]) for l in recs(name, 48)).items(), reverse=True)
assert [n for _, n in per_strip("groups.gph")] == [2, 2, 1], per_strip("groups.gph")
assert [n for _, n in per_strip("accum.gph")] == [2, 4, 5], per_strip("accum.gph")
labels = texts("accum.gph")
assert "g==1" in labels and "g==3" in labels and "Total" not in labels, labels

# box: the box plot lies above the ticks, between the range ends
# (the five ticks come first, then the nine lines of the box plot)
boxlines = recs("box.gph", 48)
assert len(boxlines) == 14 and sorted(l[0] for l in boxlines[:5]) == xs, boxlines
top = max(max(l[1], l[3]) for l in boxlines[:5])
boxed = boxlines[5:]
assert len(boxed) == 9 and all(min(l[1], l[3]) > top for l in boxed), boxed
assert all(lo <= min(l[0], l[2]) and max(l[0], l[2]) <= hi for l in boxed), boxed

# the picture: each tick's column is drawn in the data band, the columns
# halfway between two ticks are not
im = Image.open("plain.png").convert("RGB")
px = im.load()
w, h = im.size
bg = px[0, 0]
y0, y1 = lines[0][3], lines[0][1]
rows = range(int((21333 - y1) * h / 21333) + 1, int((21333 - y0) * h / 21333))
assert len(rows) >= 3, rows
X = lambda x: int(x * w / 32000)
for x in xs:
    assert any(px[c, r] != bg for r in rows for c in (X(x) - 1, X(x), X(x) + 1)), x
for a, b in zip(xs, xs[1:]):
    assert all(px[X((a + b) / 2), r] == bg for r in rows), (a, b)
EOF2
finish
