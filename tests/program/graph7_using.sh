#!/usr/bin/env bash
# graph7 using: three saved old-format graphs laid in a 2 x 2 grid (the fourth
# cell empty), margin(50) leaving each graph half its cell, titles drawn in
# their strips, and a refused as-is file drawing nothing (PIL reads the
# exported pictures).
source "$(dirname "$0")/common.bash"

cat >job.do <<'EOF2'
version 7
program define mk
    args name pen
    gph open, saving(`name')
    gph pen `pen'
    gph box 0 0 23063 32000 4
    gph close
end
mk g1 2
mk g2 3
mk g3 4
version 12
gdi init 6 4 255 255 255
gdi end
_asis save asis, replace
graph7 using g1 g2 g3
translate @Graph a.png, width(640)
graph7 using g1 g2 g3, margin(50)
translate @Graph b.png, width(640)
capture graph7 using g3 asis g1
assert _rc == 610
translate @Graph c.png, width(640)
graph7 using g1, t1title(Combined) b1title(Bottom)
translate @Graph t.png, width(640)
graph7 using g1
translate @Graph u.png, width(640)
EOF2
expect_status 0 "$orvex" -q -b do job.do
[ -s a.png ] && [ -s b.png ] && [ -s c.png ] && [ -s t.png ] || fail "the pictures were not exported: $(tail -5 job.log)"
/usr/bin/python3 - <<'EOF2' || fail "the combined graphs are not where the layout puts them"
from PIL import Image, ImageChops

def load(name):
    im = Image.open(name).convert("RGB")
    return im, im.load(), im.size

def boxes(name):
    """Bounding box of each colour other than the background (corner pixel)."""
    im, px, (w, h) = load(name)
    bg = px[0, 0]
    found = {}
    for y in range(h):
        for x in range(w):
            c = px[x, y]
            if c == bg:
                continue
            b = found.setdefault(c, [x, y, x, y])
            b[0], b[1] = min(b[0], x), min(b[1], y)
            b[2], b[3] = max(b[2], x), max(b[3], y)
    return found, bg, (w, h)

a, bg, (w, h) = boxes("a.png")
big = sorted((b for b in a.values() if (b[2] - b[0]) * (b[3] - b[1]) > 10000), key=lambda b: (b[1], b[0]))
assert len(big) == 3, a
tl, tr, bl = big
# a 2 x 2 grid: top left, top right, bottom left; each a quarter of the page
for b in big:
    # (the grid leaves a border of 1 to 2 percent around the page)
    assert abs((b[2] - b[0]) - w / 2) < 12 and abs((b[3] - b[1]) - h / 2) < 12, b
assert tl[0] < 8 and tl[1] < 8 and tr[0] > w / 2 - 4 and bl[1] > h / 2 - 4, big
assert abs(tr[1] - tl[1]) <= 1 and abs(bl[0] - tl[0]) <= 1, big
# the fourth cell stays empty
im, px, _ = load("a.png")
for x in range(w // 2 + 8, w - 4, 7):
    for y in range(h // 2 + 8, h - 4, 7):
        assert px[x, y] == bg, (x, y, px[x, y])

# margin(50): each graph half its cell's width and height, centred in the cell
b, _, _ = boxes("b.png")
for cell in big:
    colour = [c for c, v in a.items() if v == cell][0]
    got = b[colour]
    cw, ch = cell[2] - cell[0], cell[3] - cell[1]
    assert abs((got[2] - got[0]) - cw / 2) <= 2 and abs((got[3] - got[1]) - ch / 2) <= 2, (cell, got)
    assert abs((got[0] + got[2]) - (cell[0] + cell[2])) <= 3, (cell, got)
    assert abs((got[1] + got[3]) - (cell[1] + cell[3])) <= 3, (cell, got)

# the refused as-is file: no graph was begun, the previous one stays
bi, _, _ = load("b.png")
ci, _, _ = load("c.png")
assert ImageChops.difference(bi, ci).getbbox() is None, "the refused command drew"

# titles: a top strip and a bottom strip of text, the graph between them
t, _, _ = boxes("t.png")
u, _, _ = boxes("u.png")
graph_t = max(t.values(), key=lambda b: (b[2] - b[0]) * (b[3] - b[1]))
graph_u = max(u.values(), key=lambda b: (b[2] - b[0]) * (b[3] - b[1]))
assert graph_t[1] > graph_u[1] + 5 and graph_t[3] < graph_u[3] - 5, (graph_t, graph_u)
ti, tpx, _ = load("t.png")
top_text = [x for x in range(w) for y in range(graph_t[1] - 1) if tpx[x, y] != tpx[0, 0]]
assert top_text and min(top_text) < w / 4, "no left-aligned top title"
low_text = [x for x in range(w) for y in range(graph_t[3] + 2, h) if tpx[x, y] != tpx[0, 0]]
assert low_text and abs((min(low_text) + max(low_text)) / 2 - w / 2) < 10, "no centred bottom title"
EOF2
finish
