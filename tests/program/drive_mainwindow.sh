#!/usr/bin/env bash
# The main window driven as a user drives it: its menus, keys, toolbar,
# panes, file dialogs and close, on a virtual X server with openbox
# (drive_mainwindow.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 171 drive_mainwindow.py "the main window"
finish
