#!/usr/bin/env bash
# The Do-file Editor's printing, Find and Replace, Undo and Redo, Cut and
# Paste driven as a user drives them, each checked by the PDF printed, the
# file saved or the clipboard. On a virtual X server with openbox
# (drive_doeditor_more.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/drive_windows.bash"
for tool in pdfinfo pdftotext; do
    command -v "$tool" >/dev/null || fail "$tool (package poppler-utils) is needed"
done
drive_windows 186 drive_doeditor_more.py "the Do-file Editor's printing and editing commands"
finish
