# Every XML file xmlsave writes is well-formed for xmllint, the dataset form
# with its document type declaration is valid against it, and no byte above
# 127 is written raw in a file declared US-ASCII. Lines end with LF alone.
source "$(dirname "$0")/common.bash"

command -v xmllint >/dev/null || { echo "FAIL: xmllint is not installed (libxml2-utils)"; exit 1; }

cat >job.do <<'DO'
set obs 3
generate double x = _n / 3
replace x = .a in 2
generate float f = -_n
generate str12 s = "a<b>&'" + char(34)
replace s = char(128) + char(233) + char(255) + " x" in 2
replace s = "  " in 3
local dash = char(150)
local e = char(233)
label variable x "lab & `dash'"
label define l 1 "one <1>" 2 "two & `e'"
label values f l
char _dta[note1] "it's <here>"
label data "data `e'"
xmlsave plain
xmlsave legible, legible
xmlsave dtd, dtd
xmlsave dtdleg, dtd legible
xmlsave book, doctype(excel)
xmlsave bookleg, doctype(excel) legible
DO
expect_status 0 "$orvex" -q -b do job.do
for f in plain legible dtd dtdleg book bookleg; do
    [ -f "$f.xml" ] || { fail "$f.xml was not written"; continue; }
    xmllint --noout "$f.xml" 2>lint.txt || fail "$f.xml not well-formed: $(head -c 400 lint.txt)"
    LC_ALL=C grep -q $'[\x80-\xff]' "$f.xml" && fail "$f.xml holds raw bytes above 127"
    LC_ALL=C grep -q $'\r' "$f.xml" && fail "$f.xml has CR line ends"
done
for f in dtd dtdleg; do
    xmllint --noout --valid "$f.xml" 2>lint.txt || fail "$f.xml not valid: $(head -c 400 lint.txt)"
done
# Without legible no line is indented; with it the values sit three tabs deep.
LC_ALL=C grep -q $'\t' plain.xml && fail "plain.xml holds tabs"
LC_ALL=C grep -q $'\t' book.xml && fail "book.xml holds tabs"
expect_in legible.xml "$(printf '\t\t\t<v varname=')"
# What xmllint reads from the file is what was saved: the Windows-1252 bytes
# come back as their characters.
xmllint --xpath "string(//o[2]/v[3])" legible.xml >s2.txt 2>/dev/null
[ "$(cat s2.txt)" = "€éÿ x" ] || fail "the second string reads as '$(cat s2.txt)'"
finish
