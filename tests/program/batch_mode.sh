# Batch mode: the job runs unattended, its log is written in the current
# directory and the exit status is the job's return code.
source "$(dirname "$0")/common.bash"

printf 'about\n' >ok.do
expect_status 0 "$orvex" -b do ok.do
[ -f ok.log ] || fail "ok.log not written"
expect_in ok.log ". do ok.do"
expect_in ok.log ". about"
expect_in ok.log "Orvex/XQ 12.1 for Linux"
expect_in ok.log "end of do-file"
# Results go to the log, not to the terminal.
expect_not_in out.txt "Orvex/XQ"

# -q: no logo, and the batch command is not echoed.
rm -f ok.log
expect_status 0 "$orvex" -q -b ok.do
expect_not_in ok.log ". do ok.do"
expect_not_in ok.log "Notes:"
expect_in ok.log ". about"

# A failing command ends the job: the rest does not run and the status is its code.
printf 'about\nfrobnicate\nabout_never_reached\n' >bad.do
expect_status 199 "$orvex" -q -b do bad.do
expect_in bad.log "unrecognized command:  frobnicate"
expect_in bad.log "r(199);"
expect_not_in bad.log "about_never_reached"

# A code above 255 is reported as 255.
printf 'error 601\n' >big.do
expect_status 255 "$orvex" -q -e do big.do

# exit with a code ends the do-file with it.
printf 'exit 459\n' >ex.do
expect_status 255 "$orvex" -q -b do ex.do
printf 'exit 7\n' >ex7.do
expect_status 7 "$orvex" -q -b do ex7.do

# /s writes a QMRK log.
expect_status 0 "$orvex" -q -s do ok.do
[ -f ok.qmrk ] || fail "ok.qmrk not written"
expect_in ok.qmrk "{qmrk}"

# Lines ending in CR LF run as well.
printf 'about\r\nerror 0\r\n' >crlf.do
expect_status 0 "$orvex" -q -b do crlf.do
expect_in crlf.log "Orvex/XQ"

# A missing do-file. The message names its full path in a paragraph that
# wraps at the line size, so the job runs in a short folder: the message
# stays on one line whatever the checkout's path.
short="$(mktemp -d /tmp/ovx.XXXXXX)"
cd "$short" || exit 2
expect_status 255 "$orvex" -q -b do nothere.do
expect_in nothere.log "file $short/nothere.do not found"
cd "$work" || exit 2
rm -rf "$short"

# Batch mode without a command fails start-up.
expect_status 255 "$orvex" -b
expect_in err.txt "/b specified with no command"

finish
