#!/usr/bin/env bash
# A dialog box opened by _dialog show in the windowed program, on a virtual X
# server: the box appears, a number typed into its field with xdotool and
# Enter press OK, and the command the box built runs (its output reaches the
# log). The first paint of the box is noted on standard error when
# ORVEX_NOTE_TIMES is set. A console-only build has no window to check.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if ! windowed_build; then
    echo "console-only build: no dialog window to check"
    finish
    exit $?
fi
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool (packages xvfb, xdotool) is needed"
done
[ "$failures" = 0 ] || { finish; exit $?; }
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
on_xvfb 250 "$here/dialog_windows.py" "$orvex" "$work" ||
    fail "the dialog box did not run its command (see above)"
finish
