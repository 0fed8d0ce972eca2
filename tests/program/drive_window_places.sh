#!/usr/bin/env bash
# Where the windows open: each kind whole on the screen from a stored place
# past its edges, the Do-file Editor at its default place, a graph window
# after Ctrl+S and Ctrl+W and a tall graph's window whole too.
# On a virtual X server with openbox (drive_window_places.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 192 drive_window_places.py "the windows' places"
finish
