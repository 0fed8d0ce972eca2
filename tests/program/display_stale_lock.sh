# A display number whose lock file a run left behind (killed outright, or
# unable to write its process number on a full disk) is taken again by
# own_display.bash instead of being passed over: a lock naming no process,
# and an empty lock older than a minute. A fresh empty lock (a run in the
# middle of taking the number) is left alone.
source "$(dirname "$0")/common.bash"
for tool in Xvfb xauth mcookie; do
    command -v "$tool" >/dev/null || fail "$tool (packages xvfb, xauth, util-linux) is needed"
done
[ "$failures" = 0 ] || { finish; exit $?; }

# A process number above the system's highest names no process.
dead=$(( $(cat /proc/sys/kernel/pid_max) + 1 ))

# display_with_lock KIND: runs own_display.bash in a subshell whose process
# number it keeps (exec), so that the first display number it tries is known,
# with a lock of that KIND put there first; prints the display it got.
# Returns 3 when that number was in use by a live run (try again).
display_with_lock() {
    (
        first=$(( 400 + BASHPID % 1000 ))
        # A run kept to a range of display numbers starts within it.
        if [[ "${ORVEX_DISPLAYS:-}" =~ ^([0-9]+)-([0-9]+)$ ]] && (( BASH_REMATCH[1] <= BASH_REMATCH[2] )); then
            first=$(( BASH_REMATCH[1] + BASHPID % (BASH_REMATCH[2] - BASH_REMATCH[1] + 1) ))
        fi
        lock="/tmp/.X$first-lock"
        ( set -o noclobber; : > "$lock" ) 2>/dev/null || exit 3
        case "$1" in
        dead) printf '%10d\n' "$dead" > "$lock" ;;
        empty-old) touch -d '2 minutes ago' "$lock" ;;
        empty-new) ;;
        esac
        echo "$first" > first.txt
        exec bash "$program_tests/own_display.bash" sh -c 'echo "$DISPLAY"'
    )
}

for kind in dead empty-old empty-new; do
    got="" status=3
    for attempt in 1 2 3 4 5; do
        got="$(display_with_lock "$kind")"
        status=$?
        [ "$status" = 3 ] || break
    done
    first="$(cat first.txt 2>/dev/null)"
    if [ "$status" != 0 ]; then
        fail "$kind lock: own_display.bash exited $status"
    elif [ "$kind" = empty-new ]; then
        # The fresh lock is another run's: the next number is taken, and the lock stays.
        [ "$got" != ":$first" ] || fail "a fresh empty lock was taken over (display $got)"
        [ -f "/tmp/.X$first-lock" ] || fail "a fresh empty lock was removed"
    else
        [ "$got" = ":$first" ] || fail "$kind lock on :$first was passed over (display $got)"
        # The run removes its own lock when its command ends.
        [ ! -e "/tmp/.X$first-lock" ] || fail "$kind lock: /tmp/.X$first-lock is left after the run"
    fi
    # A lock this test put there and nobody took is not left behind.
    if [ -n "$first" ] && [ -f "/tmp/.X$first-lock" ]; then
        case "$(tr -d ' \n' < "/tmp/.X$first-lock")" in
        "" | "$dead") rm -f "/tmp/.X$first-lock" ;;
        esac
    fi
    rm -f first.txt
done

finish
