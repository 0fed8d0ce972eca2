#!/usr/bin/env bash
# A do-file run in the windowed program that opens the notes window through
# notes_dlg goes on to its end: the window opens while the do-file runs (a
# wait lets the windows' events through, as a slow machine does between any
# two lines), with no box about a busy program that would hold the do-file
# until someone answers it.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
if ! windowed_build; then
    echo "console-only build: no windows to open"
    finish
    exit $?
fi
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
for opener in "notes_dlg x" "notes_dlg"; do
    cat >job.do <<DO
log using job.log, text replace
set obs 3
generate x = _n
$opener
sleep 300
display "went on after " "\`=2*3'" " lines"
log close
exit, clear ORVEX
DO
    rm -f job.log
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=offscreen \
        timeout 60 "$orvex" job.do </dev/null >out.txt 2>err.txt
    status=$?
    [ "$status" = 0 ] || fail "'$opener' in a do-file: the program ended with $status (124: it waited)"
    expect_in job.log "went on after 6 lines"
done
finish
exit $?
