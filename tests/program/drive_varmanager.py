"""The Variables Manager driven as a user drives it, on a desktop with a
window manager: opened by a typed command with the keyboard in it, the
filter box narrowing the list (Ctrl+A and Ctrl+C then copy the shown names),
a row chosen with the mouse and its label changed in the properties panel
and applied, the notes, value-label and format dialogs the panel's buttons
open, the list's right-click menu dropping a variable after its question
(which shows over the window), and File > Close. Each effect is read from
the log of what ran, the clipboard and the windows' titles.
Usage: drive_varmanager.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, above, active_title, check, choose, click, failures, focused,  # noqa: E402
                           key, titles, typed, wait_for)

orvex, work = sys.argv[1], sys.argv[2]
s = Session(orvex, work)
actions = 0


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


def opens(title, close="Escape"):
    global actions
    actions += 1
    w = s.wait_title(title)
    if w:
        focused(w, "%r does not have the keyboard (the active window is %r)" % (title, active_title()))
        key(close)
        s.gone(title)
    return w


try:
    vm = None
    if s.main:
        for line in ["set obs 3", "generate price = _n", "generate weight = 2 * _n", "generate mpg = 3",
                     "label define yn 1 yes", "varmanage"]:
            s.command(line)
        actions += 1
        vm = s.wait_title("^Variables Manager$")
    if vm:
        focused(vm, "the Variables Manager did not take the keyboard")
        s.shot("open")
        # The filter box has the keyboard: "eig" leaves weight; Ctrl+A in
        # the list and Ctrl+C copy the shown names.
        actions += 1
        typed("eig")
        time.sleep(0.5)
        key("Tab")
        actions += 2
        key("ctrl+a")
        key("ctrl+c")
        check(wait_for(lambda: clipboard().strip() == "weight", "the filtered list copied %r" % clipboard()),
              "the filter box did not narrow the list to weight")
        s.shot("filtered")
        # Places inside the window (its layout at its default size).
        filter_box, first_row, label_field = (102, 33), (60, 95), (772, 154)
        apply_btn, notes_btn, vlabel_btn, format_btn = (851, 374), (851, 346), (851, 298), (851, 250)
        click(vm, *filter_box)
        key("ctrl+a")
        key("BackSpace")
        time.sleep(0.5)
        # The first row (price) chosen with the mouse; Ctrl+C copies its name.
        click(vm, *first_row)
        actions += 1
        key("ctrl+c")
        check(wait_for(lambda: clipboard().strip() == "price", "the clicked row copied %r" % clipboard()),
              "the click did not choose the first row (price)")
        # Its label typed into the panel and applied.
        click(vm, *label_field)
        typed('Price "in" $')
        click(vm, *apply_btn)
        actions += 1
        s.wait_log(". label variable price `\"Price \"in\" \\$\"'")
        s.shot("applied")
        # The panel's buttons: notes, value labels, format.
        click(vm, *notes_btn)
        opens("^Notes for price$")
        click(vm, *vlabel_btn)
        opens("^Manage Value Labels$")
        click(vm, *format_btn)
        opens("^Create Format")
        # The list's right-click menu (no item active until the first Down):
        # Drop Selected Variables, its question over the window.
        actions += 1
        choose(lambda: click(vm, first_row[0], first_row[1], 3), 3, "Return")
        q = s.wait_title("^Drop Variables$")
        if q:
            s.shot("drop-question")
            check(above(vm, s.main), "the drop question raised the main window over the Variables Manager")
            key("alt+y")
            s.wait_log(". drop price")
        # File > Close.
        focused(vm)
        actions += 1
        choose("alt+f", "Up", "Return")
        s.gone("^Variables Manager$")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
