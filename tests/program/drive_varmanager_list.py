"""The Variables Manager's list driven as a user drives it, on a desktop with
a window manager: a header click sorting the rows and the header's
right-click menu (Show Variables in Dataset Order, Restore Column Defaults),
the rows' right-click menu (Select All, Copy Varlist, Send Varlist to
Command Window, Manage Notes for Selected Variable and for Dataset, Drop
Selected Variables of several rows answered No, Keep Only Selected
Variables answered Yes), Ctrl+Shift+C copying the rows as text, and the
File menu's Print, Print Preview and Page Setup dialogs. Each effect is
read from the clipboard, the log of what ran and the windows' titles.
Usage: drive_varmanager_list.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, active_title, check, choose, click, failures, focused,  # noqa: E402
                           key, titles, typed, wait_for)

orvex, work = sys.argv[1], sys.argv[2]
s = Session(orvex, work)
actions = 0


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


def copied(want, what):
    check(wait_for(lambda: clipboard().strip() == want, "%s: the clipboard holds %r, not %r" % (what, clipboard(), want)),
          what)


def opens(title, close="Escape"):
    w = s.wait_title(title)
    if w:
        focused(w, "%r does not have the keyboard (the active window is %r)" % (title, active_title()))
        s.shot(title.strip("^$").split()[0].lower())
        key(close)
        s.gone(title)
    return w


def row_menu(row, *steps):
    """The rows' right-click menu on a selected row, then the steps (the first Down reaches its first item)."""
    global actions
    actions += 1
    choose(lambda: click(vm, row[0], row[1], 3), *steps)


try:
    vm = None
    if s.main:
        for line in ["set obs 3", "generate price = _n", "generate weight = 2 * _n", "generate mpg = 3",
                     "varmanage"]:
            s.command(line)
        actions += 1
        vm = s.wait_title("^Variables Manager$")
    if vm:
        focused(vm, "the Variables Manager did not take the keyboard")
        s.shot("open")
        # Places inside the window (its layout at its default size).
        first_row, header_variable = (60, 95), (90, 75)
        # A click on the "Variable" header sorts by name: mpg comes first.
        actions += 1
        click(vm, *header_variable)
        click(vm, *first_row)
        key("ctrl+c")
        copied("mpg", "the Variable header did not sort the rows by name")
        s.shot("sorted")
        # The header's menu: Show Variables in Dataset Order puts price first again.
        actions += 1
        choose(lambda: click(vm, header_variable[0], header_variable[1], 3), 2, "Return")
        click(vm, *first_row)
        key("ctrl+c")
        copied("price", "Show Variables in Dataset Order did not restore the order")
        # Restore Column Defaults keeps the rows and their order.
        actions += 1
        choose(lambda: click(vm, header_variable[0], header_variable[1], 3), 1, "Return")
        click(vm, *first_row)
        key("ctrl+c")
        copied("price", "Restore Column Defaults changed the rows")
        # The rows' menu: Select All, then Copy Varlist (with three rows
        # selected, Manage Notes for Selected Variable is greyed and skipped).
        row_menu(first_row, 7, "Return")
        s.shot("select-all")
        row_menu(first_row, 5, "Return")
        copied("price weight mpg", "Select All then Copy Varlist")
        # Ctrl+Shift+C copies the selected rows as text, a line each.
        actions += 1
        key("ctrl+shift+c")
        check(wait_for(lambda: len(clipboard().strip().splitlines()) == 3 and "weight" in clipboard(),
                       "Ctrl+Shift+C copied %r" % clipboard()), "Ctrl+Shift+C did not copy the three rows")
        # Drop of the three rows: the question counts them; No drops nothing.
        row_menu(first_row, 3, "Return")
        q = s.wait_title("^Drop Variables$")
        if q:
            s.shot("drop-three")
            key("alt+n")
            s.gone("^Drop Variables$")
        # Send Varlist to Command Window: " price weight mpg" at the Command
        # window's caret, after a describe typed there, runs over the three.
        activate(s.main)
        typed("describe")
        activate(vm)
        click(vm, *first_row)
        key("ctrl+a")
        row_menu(first_row, 7, "Return")
        activate(s.main)
        key("Return")
        s.wait_log(". describe price weight mpg")
        check(". drop" not in s.log_text(), "No to the drop question still dropped: %r" % s.log_text()[-300:])
        # The notes of one variable and of the data.
        activate(vm)
        click(vm, first_row[0], first_row[1] + 20)
        row_menu((first_row[0], first_row[1] + 20), 4, "Return")
        opens("^Notes for weight$")
        row_menu((first_row[0], first_row[1] + 20), 5, "Return")
        opens("^Notes for Data$")
        # The File menu's dialogs.
        focused(vm)
        actions += 1
        choose("alt+f", "Return")
        opens("^Print$")
        focused(vm)
        actions += 1
        choose("alt+f", 1, "Return")
        opens("^Print Preview$")
        focused(vm)
        actions += 1
        choose("alt+f", 2, "Return")
        opens("^Page Setup$")
        # Keep Only Selected Variables of one row, answered Yes.
        focused(vm)
        click(vm, first_row[0], first_row[1] + 20)
        row_menu((first_row[0], first_row[1] + 20), 2, "Return")
        q = s.wait_title("^Keep Variables$")
        if q:
            s.shot("keep-one")
            key("alt+y")
            s.wait_log(". keep weight\n")
        # The list is read again after the keep: one row, weight.
        activate(vm)
        click(vm, *first_row)
        key("ctrl+a")
        key("ctrl+c")
        copied("weight", "the list after keep weight")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
