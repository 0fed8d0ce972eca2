#!/usr/bin/env bash
# Edit > Preferences > Graph Preferences over a graph window (and from the
# graph's context menu): Cancel, a setting changed on each page with Apply
# and OK, the graph printed, copied and drawn afterwards with them, and the
# settings kept after the program starts anew.
# On a virtual X server with openbox (drive_pref_sets.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
ORVEX_PREFS_DRIVE=graph drive_windows 187 drive_pref_sets.py "the Graph Preferences sheet"
finish
