#!/usr/bin/env bash
# The windowed program on a virtual X server with a window manager
# (openbox): a new graph window does not take the keyboard, Return typed
# in the graph window follows the letters into the Command window, and two
# copies are told apart by their titles and placements. Focus
# faults show only with a window manager. A console-only build has no window
# to check.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if ! windowed_build; then
    echo "console-only build: no windows to check"
    finish
    exit $?
fi
for tool in Xvfb xdotool xprop openbox; do
    command -v "$tool" >/dev/null || fail "$tool (packages xvfb, xdotool, x11-utils, openbox) is needed"
done
[ "$failures" = 0 ] || { finish; exit $?; }
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
on_xvfb 125 "$here/desktop_session.py" "$orvex" "$work" ||
    fail "the windows did not behave (see above)"
finish
