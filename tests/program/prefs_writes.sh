# The preference file is rewritten only when a value changed, in one write per
# change (a `set ..., permanently` at once, the printer and translator settings
# once at exit), and always with mode 0600.
source "$(dirname "$0")/common.bash"

prefs="$XDG_CONFIG_HOME/orvex/orvex12.prefs"
command -v strace >/dev/null || { echo "strace is needed (scripts/setup.sh installs it)"; exit 1; }

# prefs_renames JOB: runs the batch job and prints how many times the
# preference file was put in place.
# The leak checker of a sanitizer build cannot run under strace, so it is off
# for these runs (the other program tests run the same jobs with it on).
prefs_renames() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -f -qq -e trace=rename,renameat,renameat2 -o trace.txt "$orvex" -q -b do "$1" \
        </dev/null >out.txt 2>err.txt || echo "$1 failed: $(cat err.txt)"
    grep -c 'orvex12\.prefs"' trace.txt
}
stamp() { stat -c '%i %.9Y %a' "$prefs"; }

: >empty.do
# The first run records the defaults of the exit-time settings.
[ "$(prefs_renames empty.do)" = 1 ] || fail "first run: $(cat trace.txt)"
[ "$(stat -c %a "$prefs")" = 600 ] || fail "mode $(stat -c %a "$prefs")"

# Runs that change nothing leave the file alone, in batch and at the console.
before=$(stamp)
cp "$prefs" before.prefs
[ "$(prefs_renames empty.do)" = 0 ] || fail "unchanged batch run wrote: $(cat trace.txt)"
echo exit | "$orvex" -q >out.txt 2>err.txt
[ "$(stamp)" = "$before" ] || fail "unchanged runs touched the file: $before -> $(stamp)"
cmp -s "$prefs" before.prefs || fail "unchanged runs changed the file"

# A recorded setting is one write, at once; the exit adds none.
printf '%s\n' 'set rmsg on, permanently' >record.do
[ "$(prefs_renames record.do)" = 1 ] || fail "set permanently: $(cat trace.txt)"
# A changed translator setting: hundreds of values saved at exit, one write.
printf '%s\n' 'translator set qmrk2txt linesize 100' >tr.do
[ "$(prefs_renames tr.do)" = 1 ] || fail "translator change: $(cat trace.txt)"
[ "$(stat -c %a "$prefs")" = 600 ] || fail "mode after rewrite $(stat -c %a "$prefs")"
# Recording the same value again writes nothing.
[ "$(prefs_renames record.do)" = 0 ] || fail "same value again wrote: $(cat trace.txt)"

# Both values are there at the next start.
printf '%s\n' 'if c(rmsg) != "on" error 9' 'translator query qmrk2txt' >check.do
expect_status 0 "$orvex" -q -b do check.do
grep -qE "^ +linesize \| 100$" check.log || fail "translator linesize not kept: $(cat check.log)"

# A private file even when the process would create files open to all.
(umask 000 && printf '%s\n' 'set rmsg off, permanently' >open.do &&
    "$orvex" -q -b do open.do </dev/null >out.txt 2>err.txt) || fail "umask run failed"
[ "$(stat -c %a "$prefs")" = 600 ] || fail "mode under umask 000: $(stat -c %a "$prefs")"
ls "$XDG_CONFIG_HOME/orvex" | grep -v '^orvex12\.prefs$' && fail "temporary files left behind"

# The windowed program: a session that opens the windows saves all their
# settings at the end in one write of the file (a window's own save is one
# write too), not one per value.
if windowed_build; then
    mkdir -p -m 700 runtime
    cat >windows.do <<'END'
file open fh using page.qmrk, write replace
file write fh "{title:a page}" _n "{p}some {bf:text}{p_end}" _n
file close fh
set obs 5
generate x = _n
capture noisily doedit
capture noisily edit
capture noisily varmanage
capture noisily view "page.qmrk"
file open fh using marker.txt, write replace
file close fh
exit, clear ORVEX
END
    # The writes after the marker file: the exit's.
    exit_renames() {
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=offscreen \
            XDG_RUNTIME_DIR="$work/runtime" timeout 120 strace -f -qq -e trace=rename,renameat,renameat2,openat \
            -o trace.txt "$orvex" windows.do </dev/null >out.txt 2>err.txt || echo "windowed run failed: $(cat err.txt)"
        sed -n '/marker\.txt/,$p' trace.txt | grep -c 'rename.*orvex12\.prefs"'
    }
    n="$(exit_renames)"
    [ "$n" -le 2 ] || fail "the windowed session's end wrote the preference file $n times"
    [ "$(stat -c %a "$prefs")" = 600 ] || fail "mode after the windowed session $(stat -c %a "$prefs")"
    grep -q '^\[DoEditor\]' "$prefs" || fail "the Do-file Editor's settings were not saved"
    grep -q '^OrvexWin=' "$prefs" || fail "the main window's placement was not saved"
fi

# A store that cannot be written is still reported at exit.
# The store's path is short (not in the work directory), so that the message
# naming it fits one line whatever the checkout's path.
short="$(mktemp -d /tmp/ovx.XXXXXX)"
printf 'x\n' >"$short/blocked"
echo 'translator set qmrk2txt linesize 90' | XDG_CONFIG_HOME="$short/blocked" "$orvex" -q \
    >out.txt 2>err.txt
rm -rf "$short"
expect_in out.txt "I/O error on write"

finish
