# bash own_display.bash [-n FIRST] COMMAND ARGS...: runs the command on a
# virtual X server (Xvfb, one screen of 1280x1024 at 24 bits) that no other
# process can take, with DISPLAY and XAUTHORITY set, and stops the server
# when the command ends. The status is the command's, or 2 when no server
# could be started. The tests that start a virtual X server go through it
# (common.bash's on_xvfb, and the window tests' xvfb.* in
# tests/CMakeLists.txt), so they can run at the same time.
#
# A display number is taken by creating its lock file, /tmp/.X<N>-lock, in
# one step that fails when the file is there (as the X server itself takes
# it, and as xvfb-run -a and a server started on a given number look for it);
# the server is then started on that number and tells on -displayfd when it
# listens. A lock whose holder is gone (its process number names no process,
# or it is still empty a minute after it was made) is removed first, so that
# a run killed outright does not keep its number from every later run. A server that cannot have the display's socket (a server started
# with -displayfd alone takes one without a lock file) ends at once, and the
# next number is tried. The search starts at a number drawn from this
# process's number and FIRST, so that servers started together seldom try
# the same numbers.
set -u
first=0
if [ "${1:-}" = -n ]; then
    first="$2"
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: own_display.bash [-n FIRST] COMMAND ARGS..." >&2; exit 2; }
for tool in Xvfb xauth mcookie; do
    command -v "$tool" >/dev/null || { echo "$tool (packages xvfb, xauth, util-linux) is needed" >&2; exit 2; }
done
own="$(mktemp -d "${TMPDIR:-/tmp}/orvex-display-XXXXXX")" || exit 2
lock="" server=""
stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    [ -z "$lock" ] || rm -f "$lock"
    rm -rf "$own"
}
trap stop_server EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkfifo "$own/ready"
# The server accepts only clients that show this cookie (XAUTHORITY).
cookie="$(mcookie)"
# A lock file whose holder is gone: the process number in it names no
# process (as the X server itself judges a lock), or it is still empty a
# minute after it was made (its holder could not write the number, as on a
# full disk). A run killed outright leaves its lock behind, and without this
# every later run would pass over its number.
stale_lock() {
    local holder
    holder="$(tr -d ' \n' < "$1" 2>/dev/null)" || return 1
    if [ -z "$holder" ]; then
        [ -n "$(find "$1" -mmin +1 2>/dev/null)" ]
    else
        [[ "$holder" =~ ^[0-9]+$ ]] && [ ! -d "/proc/$holder" ]
    fi
}
take_lock() {
    ( set -o noclobber; printf '%10d\n' "$$" > "/tmp/.X$1-lock" ) 2>/dev/null
}
start=$(( 400 + ($$ + first) % 1000 ))
count=200
# ORVEX_DISPLAYS=LOW-HIGH keeps the search to those display numbers (runs that
# share a machine with others each take a range of their own).
if [[ "${ORVEX_DISPLAYS:-}" =~ ^([0-9]+)-([0-9]+)$ ]] && (( BASH_REMATCH[1] <= BASH_REMATCH[2] )); then
    low=${BASH_REMATCH[1]} high=${BASH_REMATCH[2]}
    count=$(( high - low + 1 ))
fi
display=""
for (( k = 0; k < count; k++ )); do
    if [ -n "${low:-}" ]; then
        n=$(( low + ($$ + first + k) % count ))
    else
        n=$(( start + k ))
    fi
    # noclobber opens the lock file with O_EXCL: of two runs trying one
    # number at once, one alone makes it. The X server's own lock files hold
    # the holder's process number in ten columns; this run holds it. A stale
    # lock is removed and the number tried again: of two runs that both found
    # it stale, one alone makes the new lock, and should one remove the
    # other's, the second server cannot have the display's socket and ends
    # at once (below).
    if ! take_lock "$n"; then
        stale_lock "/tmp/.X$n-lock" && rm -f "/tmp/.X$n-lock" && take_lock "$n" || continue
    fi
    lock="/tmp/.X$n-lock"
    : > "$own/auth"
    xauth -q -f "$own/auth" add ":$n" . "$cookie"
    # -noreset: a server left by its last client starts afresh and drops a
    # client that connects meanwhile (a window manager started just as a
    # poll of the root window's properties disconnects ends at once); on a
    # busy machine that happens often.
    Xvfb ":$n" -displayfd 3 -auth "$own/auth" -nolisten tcp -noreset -screen 0 1280x1024x24 \
        3>"$own/ready" </dev/null >"$own/server.log" 2>&1 &
    server=$!
    # The server writes its number once it listens, or ends without a word
    # when the display's socket is taken; a loaded machine may take a while.
    got="" waited=0
    read -r -t 300 got < "$own/ready" || waited=$?
    if [ "$waited" -gt 128 ]; then
        echo "the virtual X server on :$n did not start in 300 s; it said:" >&2
        tail -n 5 "$own/server.log" >&2
        exit 2
    fi
    if [ "$got" = "$n" ]; then
        display=":$n"
        break
    fi
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
    rm -f "$lock"
    lock=""
done
if [ -z "$display" ]; then
    echo "no virtual X server could be started on ${count} displays from ${low:-$start}; the last said:" >&2
    tail -n 5 "$own/server.log" >&2
    exit 2
fi
DISPLAY="$display" XAUTHORITY="$own/auth" "$@"
