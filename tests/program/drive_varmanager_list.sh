#!/usr/bin/env bash
# The Variables Manager's list driven as a user drives it: sorting, the
# header's and the rows' right-click menus, copying and the File menu's
# dialogs. On a virtual X server with openbox (drive_varmanager_list.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 164 drive_varmanager_list.py "the Variables Manager's list"
finish
