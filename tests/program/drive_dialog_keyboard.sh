#!/usr/bin/env bash
# The keyboard of a dialog box after each box and window it opens closes, in
# every way it can close, on a virtual X server with openbox
# (drive_dialog_keyboard.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 181 drive_dialog_keyboard.py "the dialog box's keyboard"
finish
