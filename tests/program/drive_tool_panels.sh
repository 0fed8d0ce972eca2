#!/usr/bin/env bash
# The Variables Manager's notes, value-label and property dialogs and the
# Do-file Editor's colouring and Preferences sheet driven as a user drives
# them. On a virtual X server with openbox (drive_tool_panels.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 171 drive_tool_panels.py "the tool windows' dialogs and panels"
finish
