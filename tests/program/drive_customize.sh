#!/usr/bin/env bash
# The command bars' Customize in two tool frames, reached by the bar's
# right-click menu and driven by keys: the Do-file Editor's large icons
# (Cancel first, then OK) and the Data Editor's Data bar hidden, each kept
# in the preferences. On a virtual X server with openbox (drive_customize.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 90 drive_customize.py "Customize in the tool frames"
finish
