# A hang-up (SIGHUP: the terminal closed) or SIGTERM ends a session as exit
# does: the command running stops, under capture too, the session's temporary
# files and its instance marker go, and the program then ends by that signal
# (the console and the windows).
# A marker left by a session killed outright is taken over by the next start,
# together with the files that session left.
source "$(dirname "$0")/common.bash"
mkdir tt
export ORVEXTMP="$work/tt"

# The names in the temporary folder, on one line.
in_tt() { ls -A tt | tr '\n' ' '; }

# ends_by SIGNAL PID WHAT: the process ends within 20 s, by that signal.
ends_by() {
    wait_ended "$2" 20 "$3: still running 20 s after SIG$1"
    wait "$2"
    local status=$?
    [ "$status" = $((128 + $(kill -l "$1"))) ] || fail "$3: exit status $status after SIG$1"
}

# A tempfile dataset saved, then a marker file (it cannot be sent before).
save_then_mark='set obs 2000\ngenerate x = _n\ntempfile f\nsave `f'"'"'\nfile open fh using %s, write\nfile close fh\n'

# At the prompt, waiting for the next typed line.
for sig in HUP TERM; do
    rm -f in.fifo
    mkfifo in.fifo
    "$orvex" -q <in.fifo >out.txt 2>err.txt &
    pid=$!
    exec 3>in.fifo
    printf "$save_then_mark" "ready_$sig" >&3
    wait_for "ready_$sig"
    kill -"$sig" "$pid"
    ends_by "$sig" "$pid" "the session at the prompt"
    exec 3>&-
    [ -z "$(in_tt)" ] || fail "SIG$sig at the prompt left $(in_tt)"
done

# A batch job in a loop whose every command is captured.
printf "$save_then_mark"'while 1 {\n    capture sleep 1000\n}\n' ready_loop >spin.do
"$orvex" -q -b do spin.do </dev/null >out.txt 2>err.txt &
pid=$!
wait_for ready_loop
kill -TERM "$pid"
ends_by TERM "$pid" "the batch job in a captured loop"
[ -z "$(in_tt)" ] || fail "SIGTERM in the batch job left $(in_tt)"

# The windowed program (offscreen), idle after its do-file, and with a box
# waiting for its answer (the box goes as by Escape: no one is there to
# answer it): it ends, and its marker and temporaries go.
# windows_end_by_term MARKER WHAT [LINES]: the do-file saves, marks, then runs LINES.
windows_end_by_term() {
    printf "$save_then_mark${3:-}" "$1" >win.do
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/home" "$orvex" win.do </dev/null >out.txt 2>err.txt &
    pid=$!
    wait_for "$1"
    kill -TERM "$pid"
    ends_by TERM "$pid" "$2"
    [ -z "$(in_tt)" ] || fail "SIGTERM in $2 left $(in_tt)"
}
if windowed_build; then
    chmod 700 home
    windows_end_by_term ready_windows "the windowed program"
    windows_end_by_term ready_box "the windowed program with a box open" \
        'window stopbox note "Waiting for an answer"\ndisplay "after the box"\n'
fi

# Killed outright: the marker and the dataset stay, and the next start takes
# instance 0 over (its tempfile name is free again).
rm -f in.fifo
mkfifo in.fifo
"$orvex" -q <in.fifo >out.txt 2>err.txt &
pid=$!
exec 3>in.fifo
printf "$save_then_mark" ready_kill >&3
wait_for ready_kill
kill -KILL "$pid"
wait "$pid" 2>/dev/null
exec 3>&-
[ "$(in_tt)" = "QV_00000000.tmp QV_00000001.tmp " ] || fail "SIGKILL left $(in_tt)"
printf 'tempfile g\nset obs 1\ngenerate y = 1\nsave `g'"'"'\ndisplay "next: `g'"'"'"\n' >next.do
expect_status 0 "$orvex" -q -b do next.do
expect_in next.log "/tt/QV_00000001.tmp"
[ -z "$(in_tt)" ] || fail "the session after the killed one left $(in_tt)"

finish
