#!/usr/bin/env bash
# The Do-file Editor's editing keys, execution commands and file commands
# driven as a user drives them, each checked by the file saved, the log or
# the clipboard. On a virtual X server with openbox (drive_doeditor_keys.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 158 drive_doeditor_keys.py "the Do-file Editor's keys"
finish
