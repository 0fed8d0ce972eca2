#!/usr/bin/env bash
# Value-label texts of a serset plot (scatterlabel and extscatterlabel) on a
# graph exported to PDF and to EPS, found on the page by pdftotext and by
# Ghostscript's text device: the label object's texts at the plotted rows.
source "$(dirname "$0")/common.bash"

# the empty class of the label object, as the script cases have it
cp "$(dirname "$0")/../scripts/graphics/gdi_serset.fixture.null.class" null.class
cat >job.do <<'EOF2'
set obs 4
generate x = _n
generate y = cond(_n == 4, ., _n)
generate v = cond(_n == 3, 3, cond(_n == 4, 1, _n))
serset create y x v, omitnothing
local id = r(id)
.lab = .null.new
.lab.Declare __D_1 = "plainone"
.lab.Declare __D_2 = "{bf:boldtwo}"
gdi init 6 4 255 255 255
gdi xbeta = 5333.333333
gdi ybeta = 5333.333333
gdi textrgb = 0 0 0
gdi textsize = 14
gdi textchange
gdi scatterlabel `id' 2 1 3 `.lab.objkey'
gdi extscatterlabel `id' 2 1 3 `.lab.objkey'
gdi end
translate @Graph labels.pdf
translate @Graph labels.eps
EOF2
expect_status 0 "$orvex" -q -b do job.do
[ -s labels.pdf ] || fail "labels.pdf was not written: $(cat job.log)"
[ -s labels.eps ] || fail "labels.eps was not written: $(cat job.log)"
if command -v gs >/dev/null; then
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=eps.txt labels.eps 2>gs.err ||
        fail "gs could not read labels.eps: $(head -c 300 gs.err)"
    expect_in eps.txt "plainone"
    expect_in eps.txt "{bf:boldtwo}"
    # the labels of the two rows plotted, each by both plots; the row whose
    # y is missing draws none
    /usr/bin/python3 - <<'EOF2' || fail "labels in labels.eps: $(cat eps.txt)"
text = open("eps.txt").read()
assert text.count("plainone") == 2, text
assert text.count("boldtwo") == 2, text   # in "{bf:boldtwo}", then the bold run
EOF2
fi
if command -v pdftotext >/dev/null; then
    pdftotext labels.pdf text.txt
    # plain text shows the markup as written, extended text applies it
    expect_in text.txt "plainone"
    expect_in text.txt "{bf:boldtwo}"
    pdftotext -bbox labels.pdf box.html
    # boldtwo is the label of the point (2, 2): 2 inches across, 2 inches down the 4-inch page
    /usr/bin/python3 - <<'EOF2' || fail "boldtwo is not at its point: $(grep boldtwo box.html)"
import re
html = open("box.html").read()
m = re.search(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">boldtwo</word>', html)
assert m, "no boldtwo word"
x0, y0, x1, y1 = map(float, m.groups())
assert abs(x0 - 144) < 6, x0
assert abs((y0 + y1) / 2 - 144) < 14, (y0, y1)
m = re.search(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">plainone</word>', html)
assert m, "no plainone word"
assert abs(float(m.group(1)) - 72) < 6, m.group(1)
EOF2
fi
finish
