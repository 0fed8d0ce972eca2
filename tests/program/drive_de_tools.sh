#!/usr/bin/env bash
# The Data Editor's Add Variable, Replace and Sort dialogs, opened from its
# Tools menu and its grid's context menu, filled in and closed by OK.
# On a virtual X server with openbox (drive_de_tools.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 171 drive_de_tools.py "the Data Editor's dialogs"
finish
