#!/usr/bin/env bash
# The Review and Variables panes' filter bars, a dialog box's colour control
# and the notes windows of notes_dlg driven as a user drives them, on a
# virtual X server with openbox (drive_filters_colour.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 185 drive_filters_colour.py "the filter bars, the colour control and the notes window"
finish
