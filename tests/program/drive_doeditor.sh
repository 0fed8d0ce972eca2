#!/usr/bin/env bash
# The Do-file Editor driven on a virtual X server with a window manager
# (openbox), as a user drives it: typed lines run, saved, its dialogs, a second
# window and the save question on exit
# (drive_doeditor.py). A console-only build has no window to drive.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if ! windowed_build; then
    echo "console-only build: no windows to drive"
    finish
    exit $?
fi
for tool in xvfb-run xdotool xprop xwininfo xclip openbox; do
    command -v "$tool" >/dev/null || fail "$tool (packages xvfb, xdotool, x11-utils, xclip, openbox) is needed"
done
[ "$failures" = 0 ] || { finish; exit $?; }
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
on_xvfb 157 "$here/drive_doeditor.py" "$orvex" "$work" ||
    fail "the Do-file Editor did not behave (see above; the pictures are in $work)"
finish
