#!/usr/bin/env bash
# The Variables Manager driven as a user drives it: the filter box, a row
# chosen, a label applied, the panel's dialogs, a drop from the list's
# menu and its question.
# On a virtual X server with openbox (drive_varmanager.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 163 drive_varmanager.py "the Variables Manager"
finish
