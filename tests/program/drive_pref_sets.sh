#!/usr/bin/env bash
# Edit > Preferences: window preference sets saved, refused, loaded and
# deleted, the Graph Preferences sheet's pages with Apply, Cancel and OK and
# the graphs drawn after them, and both kept after the program starts anew.
# On a virtual X server with openbox (drive_pref_sets.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 185 drive_pref_sets.py "the preference sets and the Graph Preferences"
finish
