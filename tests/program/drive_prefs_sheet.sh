#!/usr/bin/env bash
# Edit > Preferences > General Preferences: each page, Apply, Cancel and OK,
# and the kept settings after the program starts anew.
# On a virtual X server with openbox (drive_prefs_sheet.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 177 drive_prefs_sheet.py "the General Preferences sheet"
finish
