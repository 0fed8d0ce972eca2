#!/usr/bin/env bash
# The Graph Editor's "Object properties" bar for a text box, a bar plot and
# an axis: the controls each shows, in order, with the object's values, and
# the command line each sends when the user changes it. On a virtual X
# server with openbox (drive_graph_toolbar.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 191 drive_graph_toolbar.py "the Graph Editor's Object properties bar"
finish
