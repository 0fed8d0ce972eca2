#!/usr/bin/env bash
# A dialog box of a .dlg file of the test's own driven as a user drives it:
# each kind of control worked with keys and clicks, its tabs, its standard
# buttons, its file chooser, the Expression builder and a child box, on a
# virtual X server with openbox (drive_dialogs.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 177 drive_dialogs.py "the dialog box"
finish
