#!/usr/bin/env bash
# The Do-file Editor driven as a user drives it: typed lines run and
# saved, its dialogs, a second window and the save question on exit.
# On a virtual X server with openbox (drive_doeditor.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 157 drive_doeditor.py "the Do-file Editor"
finish
