#!/usr/bin/env bash
# The Variables Manager's value-label dialogs, its panel's fields and
# buttons, its Create Format dialogs and its window settings in a preference
# set, driven as a user drives them. On a virtual X server with openbox
# (drive_varmanager_labels.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 185 drive_varmanager_labels.py "the Variables Manager's dialogs and panel"
finish
