#!/usr/bin/env bash
# The keyboard back in the Command window after each tool window closes by
# its menu, its keys or the window manager's close.
# On a virtual X server with openbox (drive_keyboard_back.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 173 drive_keyboard_back.py "the keyboard after the tool windows"
finish
