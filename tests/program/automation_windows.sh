#!/usr/bin/env bash
# An automation client that starts the windowed program on a display gets the
# main window: UtilShowOrvex 1 hides it, 0 shows it again, and DoCommand runs
# while the windows are served from their event loop. Runs on a virtual X
# server; a console-only build has no window to check.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if ! windowed_build; then
    echo "console-only build: no main window to check"
    finish
    exit $?
fi
if ! command -v Xvfb >/dev/null || ! command -v xwininfo >/dev/null; then
    fail "Xvfb and xwininfo (packages xvfb, x11-utils) are needed"
    finish
    exit $?
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
on_xvfb 0 "$here/automation_windows.py" "$orvex" ||
    fail "the windows did not follow the automation client (see above)"
finish
