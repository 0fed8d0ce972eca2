#!/usr/bin/env bash
# Graph text with letters outside ASCII: variable labels written in UTF-8
# ("Entrée x", "Outcome ünïcode") show as those letters in the exports of a
# graph7 graph. pdftotext and Ghostscript's txtwrite read them back from the
# PDF and the EPS, whose standard fonts take the letters' 8-bit codes, and
# the PNG (the graph window's raster) is the same picture as the one drawn
# from the same letters given as Windows-1252 bytes.
source "$(dirname "$0")/common.bash"
for t in gs pdftotext; do
    command -v "$t" >/dev/null || { echo "$t is needed"; exit 1; }
done

cat >job.do <<'EOF2'
set obs 30
generate x = mod(_n*7, 13) + 1
generate y = 2*x + mod(_n,3)
label variable y "Outcome ünïcode"
label variable x "Entrée x"
graph7 y x
translate @Graph u.eps
translate @Graph u.pdf
translate @Graph u.png, width(432)
local a = "Outcome " + char(252) + "n" + char(239) + "code"
local b = "Entr" + char(233) + "e x"
label variable y "`a'"
label variable x "`b'"
graph7 y x
translate @Graph b.pdf
translate @Graph b.png, width(432)
EOF2
expect_status 0 "$orvex" -q -b do job.do
for f in u.eps u.pdf u.png b.pdf b.png; do
    [ -s "$f" ] || fail "$f was not written: $(tail -5 job.log)"
done
pdftotext u.pdf u.txt
pdftotext b.pdf b.txt
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=eps.txt u.eps 2>/dev/null
for f in u.txt b.txt eps.txt; do
    expect_in "$f" "Entrée x"
    expect_in "$f" "Outcome ünïcode"
done
cmp -s u.png b.png || fail "the PNG of the UTF-8 labels differs from the one of the 8-bit labels"
finish
