#!/usr/bin/env bash
# The Variables Manager driven on a virtual X server with a window manager
# (openbox), as a user drives it: the filter box, a row chosen, a label
# applied, the panel's dialogs, a drop from the list's menu and its question
# (drive_varmanager.py). A console-only build has no window to drive.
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
on_xvfb 163 "$here/drive_varmanager.py" "$orvex" "$work" ||
    fail "the Variables Manager did not behave (see above; the pictures are in $work)"
finish
