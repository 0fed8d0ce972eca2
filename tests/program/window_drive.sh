#!/usr/bin/env bash
# The program's windows driven once each as a user drives them (typed
# commands, menu keys, the windows' own keys) on a virtual X server with a
# window manager (openbox); see window_drive.py. This runs the quick set;
# ORVEX_WINDOW_DRIVES=whole runs every drive. A console-only build has no
# window to check.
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
on_xvfb 165 "$here/window_drive.py" "$orvex" "$work" "${ORVEX_WINDOW_DRIVES:-quick}" ||
    fail "a window did not behave (see above)"
# The whole set also walks the Results window and the Viewer, and the graph
# windows and the Graph Editor, each in one long session of its own.
if [ "${ORVEX_WINDOW_DRIVES:-quick}" = whole ]; then
    for walk in results graph; do
        mkdir -p "$work/$walk"
        XDG_RUNTIME_DIR="$work/$walk/runtime"
        mkdir -m 700 -p "$XDG_RUNTIME_DIR"
        (cd "$work/$walk" && on_xvfb 175 "$here/drive_$walk.py" "$orvex" "$work/$walk") ||
            fail "the $walk walk found faults (see above; the pictures are in $work/$walk)"
    done
fi
finish
