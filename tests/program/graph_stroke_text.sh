#!/usr/bin/env bash
# Text exported with the stroke font (orvexfonts on) to EPS, PostScript and
# PDF: drawn as strokes in the text colour where the text stands, with no
# font used for it; the same graph without the option still uses fonts.
source "$(dirname "$0")/common.bash"
command -v gs >/dev/null || { echo "Ghostscript (gs) is needed"; exit 1; }
command -v pdftoppm >/dev/null || { echo "poppler-utils are needed"; exit 1; }

cat >job.do <<'EOF2'
gdi init 6 4 255 255 255
gdi xbeta = 5333.333333
gdi ybeta = 5333.333333
gdi linergb = 0 0 255
gdi penchange
gdi textrgb = 255 0 0
gdi textsize = 40
gdi textchange
gdi text 0.5 2 HELLO
gdi exttext 0.5 1 {bf:BOLD} X
gdi line 0 3.5 6 3.5
gdi end
translate @Graph s.eps, orvexfonts(on)
translate @Graph s.ps, orvexfonts(on)
translate @Graph s.pdf, orvexfonts(on)
translate @Graph f.eps
translate @Graph f.pdf
EOF2
expect_status 0 "$orvex" -q -b do job.do
for f in s.eps s.ps s.pdf f.eps f.pdf; do [ -s "$f" ] || fail "$f was not written: $(tail -5 job.log)"; done

# No text is drawn with a font: no call of the text procedures, no font in the PDF.
for f in s.eps s.ps; do
    ! grep -qE ' Qtxt[lcr]$' "$f" || fail "$f draws text with a font"
done
grep -qE ' Qtxt[lcr]$' f.eps || fail "f.eps draws no text with a font"
pdffonts s.pdf >fonts.txt 2>&1
[ "$(wc -l <fonts.txt)" = 2 ] || fail "s.pdf uses fonts: $(cat fonts.txt)"
pdffonts f.pdf >ffonts.txt 2>&1
expect_in ffonts.txt "Helvetica"
pdftotext s.pdf s.txt
expect_not_in s.txt "HELLO"

gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop -r72 -sOutputFile=eps.png s.eps ||
    fail "gs could not render s.eps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=letter -dFIXEDMEDIA -r72 \
    -sOutputFile=ps.png s.ps || fail "gs could not render s.ps"
pdftoppm -r 72 -aa no -aaVector no -png -singlefile s.pdf pdf || fail "pdftoppm could not render s.pdf"
# The strokes are red (the text colour, not the blue line colour) and stand
# where the texts are: HELLO from half an inch across at 2 inches up, BOLD X
# at 1 inch up; nothing red elsewhere.
/usr/bin/python3 - <<'EOF2' || fail "pixels of the stroke-font text"
from PIL import Image

def reds(px, x0, y0, x1, y1):
    return sum(1 for x in range(x0, x1) for y in range(y0, y1)
               if px[x, y][0] > 200 and px[x, y][1] < 80 and px[x, y][2] < 80)

for name, dx, dy in (("eps.png", 0, 0), ("pdf.png", 0, 0), ("ps.png", 72, 72)):
    px = Image.open(name).convert("RGB").load()
    hello = reds(px, dx + 30, dy + 130, dx + 130, dy + 150)   # 2 inches up: y 144 from the top
    bold = reds(px, dx + 30, dy + 200, dx + 130, dy + 220)    # 1 inch up: y 216
    elsewhere = reds(px, dx + 200, dy + 60, dx + 420, dy + 280)
    assert hello > 25 and bold > 25 and elsewhere == 0, (name, hello, bold, elsewhere)
    line = [px[dx + 216, dy + y] for y in range(32, 41)]
    assert (0, 0, 255) in line, (name, line)   # the line after the texts stays blue
EOF2
finish
