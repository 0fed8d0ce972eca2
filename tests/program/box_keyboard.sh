#!/usr/bin/env bash
# The keyboard after each box and dialog of the main window, closed by its
# button, by Escape and by the window manager's close, on a virtual X server
# with a window manager (openbox): the next typed line reaches the Command
# window. A console-only build has no window to check.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if ! windowed_build; then
    echo "console-only build: no windows to check"
    finish
    exit $?
fi
for tool in Xvfb xdotool xprop openbox import; do
    command -v "$tool" >/dev/null || fail "$tool (packages xvfb, xdotool, x11-utils, openbox, imagemagick) is needed"
done
[ "$failures" = 0 ] || { finish; exit $?; }
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
on_xvfb 145 "$here/box_keyboard.py" "$orvex" "$work" ||
    fail "the keyboard was lost after a box (see above)"
finish
