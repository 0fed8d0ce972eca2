#!/usr/bin/env bash
# Edit > Preferences > Load Preference Set: the six built-in arrangements in
# turn, the frame's width or maximised state after each, and the Command
# window's keyboard; then a set that keeps the Do-file Editor's settings.
# On a virtual X server with openbox (drive_pref_sets.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
ORVEX_PREFS_DRIVE=arrangements drive_windows 189 drive_pref_sets.py "the built-in arrangements"
finish
