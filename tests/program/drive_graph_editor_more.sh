#!/usr/bin/env bash
# The Graph Editor's recordings play list (a recording made on one graph
# played onto another, the list's entries, Last Recording, Browse... and the
# Play button) and its object browser's arrangement kept between editings
# and after a restart. On a virtual X server with openbox
# (drive_graph_editor_more.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 185 drive_graph_editor_more.py "the Graph Editor's play list and browser pane"
finish
