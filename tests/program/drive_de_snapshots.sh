#!/usr/bin/env bash
# The Data Editor's Snapshots pane: Add, Change Label, Restore (and a
# double-click on a row) and Remove, each with its box.
# On a virtual X server with openbox (drive_de_snapshots.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 181 drive_de_snapshots.py "the Data Editor's Snapshots pane"
finish
