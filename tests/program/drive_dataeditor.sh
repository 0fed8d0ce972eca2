#!/usr/bin/env bash
# The Data Editor driven as a user drives it: its menus, a typed cell, a
# click away from a typed cell, the boxes it asks and the windows it
# opens.
# On a virtual X server with openbox (drive_dataeditor.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 151 drive_dataeditor.py "the Data Editor"
finish
