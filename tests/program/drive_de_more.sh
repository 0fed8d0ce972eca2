#!/usr/bin/env bash
# The Data Editor's actions that the other drives leave out (its grid's keys
# and clicks, cell editing, the value box, the filter pane and Show Entire
# Dataset, keep and drop, paste and Paste Special's OK, hidden value labels)
# and the Import Excel dialog that fills it (typed file and range, the
# preview, the cell-range dialog, OK). The whole set
# (ORVEX_WINDOW_DRIVES=whole) drives more of them.
# On a virtual X server with openbox (drive_de_more.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 185 drive_de_more.py "the Data Editor's other actions"
finish
