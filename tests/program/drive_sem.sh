#!/usr/bin/env bash
# The SEM Builder driven as a user drives it over the stand-in diagram
# model: its menus, accelerators and tool keys, each checked by the signal
# sent.
# On a virtual X server with openbox (drive_sem.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 169 drive_sem.py "the SEM Builder"
finish
