#!/usr/bin/env bash
# The SEM Builder's diagram edited with the mouse, the keys, the text
# dialog and the Context Bar, zoomed, saved and closed, over a stand-in model
# that keeps the diagram and writes it. On a virtual X server with openbox
# (drive_sem_more.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 185 drive_sem_more.py "the SEM Builder's diagram editing"
finish
