#!/usr/bin/env bash
# Typed lines reach the Command window after Escape out of the menus, with a
# Viewer in front and after F3's macro; a pane hidden by its pin is pinned
# back from its slid-out caption.
# On a virtual X server with openbox (drive_typed_lines.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 193 drive_typed_lines.py "the lines typed after the menus, in a Viewer and with F3"
finish
