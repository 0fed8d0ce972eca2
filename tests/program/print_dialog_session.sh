#!/usr/bin/env bash
# The windowed program's Print dialog on a virtual X server with a window
# manager (openbox): it works without a print system, and once closed by its
# title bar's X the keyboard is back in the Command window. Focus faults show
# only with a window manager. A console-only build has no window to check.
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
on_xvfb 145 "$here/print_dialog_session.py" "$orvex" "$work" ||
    fail "the Print dialog did not behave (see above)"
finish
