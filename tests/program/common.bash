# Helpers for the program tests: each test runs orvex in a fresh directory with
# its own HOME and counts failures.
orvex="$1"
work="$2"
# This folder, found before the test moves to its work folder.
program_tests="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$work"
mkdir -p "$work/home"
cd "$work" || exit 2
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" ORVEXTMP="$work"
unset ORVEXDIR S_ADO
# The console program is tested here: a windowed build run on a desktop must
# not open its windows (the tests that want windows start their own display).
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0

# windowed_build: the program was built with the windowed front end, whose
# module lies beside it (the program itself links no Qt library).
windowed_build() {
    [ -f "$(dirname "$orvex")/orvex_windows.so" ]
}

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect_status WANT CMD...: runs CMD with stdin from /dev/null, output in out.txt/err.txt.
expect_status() {
    local want="$1"
    shift
    "$@" </dev/null >out.txt 2>err.txt
    local got=$?
    [ "$got" = "$want" ] || fail "'$*' exited $got, expected $want (stderr: $(head -c 300 err.txt))"
}

# expect_in FILE TEXT: the file contains the text.
# unwrap FILE: the file with the program's wrapped lines joined again (a
# line longer than the line size goes on in a line beginning "> "), so that
# checks do not depend on the length of the work directory's path.
unwrap() {
    sed -e ':a' -e 'N' -e '$!ba' -e 's/\n> //g' "$1"
}

expect_in() {
    unwrap "$1" | grep -qF -- "$2" || fail "$1 lacks '$2': $(head -c 600 "$1")"
}

expect_not_in() {
    ! unwrap "$1" | grep -qF -- "$2" || fail "$1 has '$2'"
}

# wait_for FILE: waits up to 20 s until the file exists (a job marks its
# start with it, so a signal cannot arrive before the job runs).
wait_for() {
    for _ in $(seq 200); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    fail "$1 never appeared"
    return 1
}

# wait_ended PID SECONDS WHAT: polls until the process ends; one still running
# after SECONDS fails the test with "WHAT" and is killed. The poll ends the
# test as soon as the process does and leaves nothing running behind it.
wait_ended() {
    for _ in $(seq $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        fail "$3"
        kill -KILL "$1" 2>/dev/null
    fi
}

# wait_line_read PANE LINE: for the tests on a tmux terminal (each defines
# tm, its tmux): waits up to 10 s until the line LINE of the pane has been
# read, Enter included, which the cursor shows by leaving it. A Ctrl+C sent
# sooner would find the line still unread, and the terminal drops it.
wait_line_read() {
    local at cursor
    for _ in $(seq 100); do
        at="$(tm capture-pane -p -t "$1" | grep -nxF -- "$2" | tail -1 | cut -d: -f1)"
        cursor="$(tm display-message -p -t "$1" '#{cursor_y}')"
        [ -n "$at" ] && [ "$cursor" -ge "$at" ] && return 0
        sleep 0.1
    done
    fail "the line '$2' was never read: $(tm capture-pane -p -t "$1" | tail -8)"
    return 1
}

# on_xvfb OFFSET SCRIPT ARGS...: runs the Python script on a virtual X server
# of its own (1280x1024; own_display.bash takes a display number that no
# other test can take, so the tests that start a server run side by side;
# OFFSET moves the start of its search). Returns the script's status.
on_xvfb() {
    local offset="$1" script="$2"
    shift 2
    bash "$program_tests/own_display.bash" -n "$offset" python3 "$script" "$@"
}

# break_batch MARKER NAME: runs the batch job NAME.do, which makes the file
# MARKER just before its long work; sends Break (SIGINT) 0.3 s after the
# marker appears; the job must end with code 1 and report the Break in NAME.log.
break_batch() {
    "$orvex" -q -b do "$2.do" </dev/null >out.txt 2>err.txt &
    local pid=$!
    wait_for "$1" && sleep 0.3
    kill -INT "$pid"
    wait_ended "$pid" 20 "the batch job $2 was still running 20 s after Break"
    wait "$pid"
    local status=$?
    [ "$status" = 1 ] || fail "batch job $2 after Break exited $status, expected 1"
    expect_in "$2.log" "--Break--"
    expect_in "$2.log" "r(1);"
}

# break_at_prompt MARKER LINE...: types the lines at the prompt (one of them
# makes the file MARKER just before the long work), sends Break 0.3 s after
# the marker appears, then types a line that must still run. The interpreter
# must report the Break and run that line.
break_at_prompt() {
    local marker="$1"
    shift
    rm -f in.fifo
    mkfifo in.fifo
    "$orvex" -q <in.fifo >out.txt 2>err.txt &
    local pid=$!
    exec 3>in.fifo
    printf '%s\n' "$@" >&3
    wait_for "$marker" && sleep 0.3
    kill -INT "$pid"
    sleep 0.3
    printf 'display "still here"\n' >&3
    exec 3>&-
    # A Break that found no loop running would leave it spinning: give it 20 s
    # to end, then stop it. The wait is a poll in this shell, so the test ends as
    # soon as the program does and leaves nothing running behind it.
    wait_ended "$pid" 20 "the interpreter was still running 20 s after Break and end of input"
    wait "$pid"
    expect_in out.txt "--Break--"
    expect_in out.txt "still here"
}

finish() {
    echo "$failures failures"
    [ "$failures" -eq 0 ]
}
