#!/usr/bin/env bash
# The Data Editor's last actions: the date input-mask list, Backspace on a
# cell and the edit box's own menu; the whole set (ORVEX_WINDOW_DRIVES=whole)
# drives more of them. On a virtual X server with openbox (drive_de_last.py,
# drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 187 drive_de_last.py "the Data Editor's last actions"
finish
