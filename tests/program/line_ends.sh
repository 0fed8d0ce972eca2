# Text files that the program writes end their lines with LF alone: logs of both
# kinds and the batch log, text translations and PostScript, `file write ... _n`,
# `label save` (logs.sh checks the text log and the command log byte for byte).
# The one explicit request for CR LF, filefilter's \W, still gets it.
source "$(dirname "$0")/common.bash"

# no_cr FILE: the file has lines and holds no CR.
no_cr() {
    [ "$(wc -l <"$1")" -gt 0 ] || { fail "$1 missing or without lines"; return; }
    ! grep -q $'\r' "$1" || fail "$1 holds CR: $(od -c "$1" | head -4)"
}
# lf_only FILE: no CR, and the last line is ended too.
lf_only() {
    no_cr "$1"
    [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ] || fail "$1 does not end with LF"
}

# Batch jobs may not run shell commands: the file filtered below is written here.
printf 'one\ntwo\n' >lf.txt
cat >job.do <<'EOF2'
log using txtlog.txt, text
display "text log"
log close
log using qlog.qmrk
display "qmrk log"
log close
translate qlog.qmrk trans.txt, logo(off) header(off)
translate qlog.qmrk trans.ps
file open h using written.txt, write
file write h "a" _n "b" _n(2)
file close h
label define yn 0 "no" 1 "yes"
label save yn using labels.do
filefilter lf.txt crlf.txt, from(\U) to(\W)
EOF2
expect_status 0 "$orvex" -q -b do job.do
for f in job.log txtlog.txt trans.txt trans.ps written.txt labels.do; do lf_only "$f"; done
no_cr qlog.qmrk  # a QMRK log ends with the directives that restore the style

# Exact bytes where the text is the point.
printf 'a\nb\n\n' >want.txt
cmp -s written.txt want.txt || fail "file write: $(od -c written.txt)"
printf '%s\n' 'label define yn 0 `"no"'"'"', modify' 'label define yn 1 `"yes"'"'"', modify' >want.txt
cmp -s labels.do want.txt || fail "label save: $(od -c labels.do)"
[ "$(head -n 1 qlog.qmrk)" = "{qmrk}" ] || fail "qmrk log header: $(head -c 40 qlog.qmrk | od -c)"
printf 'one\r\ntwo\r\n' >want.txt
cmp -s crlf.txt want.txt || fail "filefilter \\W: $(od -c crlf.txt)"

finish
