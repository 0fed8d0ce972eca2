"""The Data Editor driven as a user drives it, on a desktop with a window
manager: opened by a typed command, its Tools menu's mode changes (the
question about leaving browse mode showing over the editor, the editor kept
above the main window), a value typed into a cell, a typed value left behind
by a click on another cell (the question whether to apply it), the location
box, Copy to the clipboard, the dialogs and windows its menus open (each
titled as it should be and closed by Escape or its window's close), Paste
Special with the notice before it, File > Save As and File > Exit. Each action's effect is read from the log of the commands the
editor queued, from the windows' titles and from the clipboard.
Usage: drive_dataeditor.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, above, activate, active, active_title, check, click, failures,  # noqa: E402
                           choose, focused, key, measure_until, same, titles, typed, wait_for, window)

orvex, work = sys.argv[1], sys.argv[2]
s = Session(orvex, work)
actions = 0


def menu(alt, *steps):
    """Chooses an item of the active window's menu bar (see choose)."""
    global actions
    actions += 1
    choose(alt, *steps)


def opens(title, close="Escape"):
    """A window titled so is on screen and has the keyboard; close closes it."""
    w = s.wait_title(title)
    if w:
        wait_for(lambda: same(active(), w), "%r does not have the keyboard (the active window is %r)" %
                 (title, active_title()), 10)
        key(close)
        s.gone(title)
    return w


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


try:
    if s.main:
        for line in ["set obs 5", "generate x = _n", "generate y = 10 * _n", "label define yn 3 three 4 four",
                     "label values x yn", "edit"]:
            s.command(line)
        actions += 1
        de = s.wait_title("^Data Editor \\(Edit\\)$")
    else:
        de = None
    if de:
        focused(de, "the new editor did not take the keyboard")
        s.shot("edit")
        # Tools > Change Mode: to browse at once.
        menu("alt+t", "Return")
        check(measure_until(lambda: window("^Data Editor \\(Browse\\)$"), bool),
              "Change Mode did not go to browse mode: %r" % titles())
        # Back to edit: the question shows over the editor, which stays above the main window.
        menu("alt+t", "Return")
        box = s.wait_title("^Orvex$")
        if box:
            s.shot("leave-browse-question")
            check(above(de, s.main), "the question about leaving browse mode raised the main window over the editor")
            key("Return")
        check(s.wait_title("^Data Editor \\(Edit\\)$"), "Yes did not go back to edit mode: %r" % titles())
        focused(de, "the editor did not get the keyboard back after the question")
        # A value typed into x[1] and Enter.
        actions += 1
        typed("3")
        key("Return")
        s.wait_log(". replace x = 3 in 1")
        # A value typed into x[2] and left behind by a click on y[4].
        actions += 1
        typed("7")
        time.sleep(0.3)
        click(de, 200, 205)
        q = s.wait_title("^Warning \\(Cell Change\\)$")
        if q:
            s.shot("cell-change-question")
            check(above(de, s.main), "the cell-change question raised the main window over the editor")
            key("Return")
            s.wait_log(". replace x = 7 in 2")
            focused(de, "the editor did not get the keyboard back after the cell-change question")
        # The windows and dialogs of the Tools and Edit menus.
        activate(de)
        menu("alt+t", "Up", "Return")  # Filter Observations... (the last item, Show Entire Dataset, is off)
        opens("^Filter Observations$")
        activate(de)
        menu("alt+e", "f")  # Preferences...
        opens("^General Preferences$")
        activate(de)
        menu("alt+t", 2, "Right", "Return")  # Value Labels > Manage Value Labels...
        opens("^Manage Value Labels$")
        activate(de)
        menu("alt+t", 1, "Return")  # Variables Manager...
        opens("^Variables Manager$", "alt+F4")
        # Select All and Copy: the clipboard holds the names and the labels.
        activate(de)
        menu("alt+e", "a")  # Edit > Select All
        menu("alt+e", "c")  # Edit > Copy
        got = wait_for(lambda: clipboard(), "Copy put nothing on the clipboard") or ""
        check(got[:4] == "x\ty\n" or got[:5] == "x\ty\r\n", "the copied names: %r" % got[:80])
        check("three" in got, "the copied value labels: %r" % got[:80])
        # The toolbar's Browse Mode and Edit Mode buttons, and the status
        # bar's mode pane (places inside the window at its default size).
        browse_btn, edit_btn, mode_pane, location = (208, 38), (175, 38), (1100, 739), (130, 72)
        for place, name in [(browse_btn, "the Browse Mode button"), (mode_pane, "the mode pane")]:
            actions += 2
            activate(de)
            click(de, *place)
            check(s.wait_title("^Data Editor \\(Browse\\)$"), "%s did not go to browse mode: %r" % (name, titles()))
            click(de, *(edit_btn if place == browse_btn else mode_pane))
            if s.wait_title("^Orvex$"):
                key("Return")
            check(s.wait_title("^Data Editor \\(Edit\\)$"), "back from %s: %r" % (name, titles()))
            focused(de)
        # The location box: "y 3" and Enter go to y[3], which Edit > Copy then copies.
        actions += 1
        click(de, *location)
        key("ctrl+a")
        typed("y 3")
        key("Return")
        menu("alt+e", "c")
        check(wait_for(lambda: clipboard().split() == ["y", "30"], "y[3] copied %r" % clipboard()),
              "the location box did not go to y[3]")
        # Edit > Paste Special with text on the clipboard: the notice that
        # the clipboard is held shows over the editor, then the dialog.
        activate(de)
        menu("alt+e", "s")
        notice = s.wait_title("^Orvex$")
        if notice:
            s.shot("clipboard-notice")
            check(above(de, s.main), "the clipboard notice raised the main window over the editor")
            key("Return")
        opens("^Paste Special$")
        # File > Save As: the dialog titled for datasets, and the save line it queues.
        activate(de)
        menu("alt+f", "a")
        dlg = s.wait_title("^Save Orvex Data File$")
        if dlg:
            focused(dlg)
            key("ctrl+a")
            typed(os.path.join(work, "saved.dta"))
            key("Return")
            s.wait_log('. save "%s"' % os.path.join(work, "saved.dta"))
            wait_for(lambda: os.path.exists(os.path.join(work, "saved.dta")), "Save As wrote no saved.dta")
        # File > Exit closes the editor.
        activate(de)
        menu("alt+f", "x")
        s.gone("^Data Editor")
        s.shot("closed")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
