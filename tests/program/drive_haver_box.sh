#!/usr/bin/env bash
# The Import Haver dialog without its client library: the box naming the
# library, with no library set and with set haverdll naming no library.
# On a virtual X server with openbox (drive_haver_box.py, drive_windows.bash).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
drive_windows 179 drive_haver_box.py "the Import Haver dialog's library box"
finish
