#!/usr/bin/env bash
# The Data Editor's Filter Observations dialog, opened from its Tools menu:
# an invalid expression refused, a valid one applied by Enter, the grid then filtered.
# On a virtual X server with openbox (drive_de_filter.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 183 drive_de_filter.py "the Data Editor's filter"
finish
