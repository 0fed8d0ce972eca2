#!/usr/bin/env bash
# The Import Excel dialog of the windowed program on a virtual X server with
# a window manager (openbox): a workbook path typed into the dialog is
# loaded and Return queues its import, and however the dialog ends (OK,
# Escape, the window manager's close) the keyboard is back in the Command
# window, where the next typed line runs. Focus faults show only with a
# window manager. A console-only build has no window to check.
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
on_xvfb 375 "$here/import_excel_desktop.py" "$orvex" "$work" ||
    fail "the Import Excel dialog did not behave (see above)"
finish
