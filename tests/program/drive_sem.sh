#!/usr/bin/env bash
# The SEM Builder driven on a virtual X server with a window manager
# (openbox), as a user drives it over the stand-in diagram model: its
# menus, accelerators and tool keys, each checked by the signal sent
# (drive_sem.py). A console-only build has no window to drive.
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
on_xvfb 169 "$here/drive_sem.py" "$orvex" "$work" ||
    fail "the SEM Builder did not behave (see above; the pictures are in $work)"
finish
