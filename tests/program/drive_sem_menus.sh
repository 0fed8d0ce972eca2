#!/usr/bin/env bash
# The SEM Builder's other tool keys and its Object, Estimation and
# Settings menus driven over the stand-in diagram model, each checked by the
# signal the model received. On a virtual X server with openbox (drive_sem_menus.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 170 drive_sem_menus.py "the SEM Builder's menus"
finish
