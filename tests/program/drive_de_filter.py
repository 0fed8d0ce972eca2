"""The Data Editor's Filter Observations dialog driven as a user drives it, on
a desktop with a window manager: opened from the Tools menu, its "..."
button's Expression builder taking typed text and a keypad click at the
caret and handing it to the dialog on OK, an invalid expression refused
with its message box, a valid one applied by Enter and the dialog closed by Escape; the grid then shows only
the kept observations (a value typed into its first row lands in the first
kept observation, as the session log's replace shows).
Usage: drive_de_filter.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, click, failures, focused, geometry,  # noqa: E402
                           key, typed, wait_for)

orvex, work = sys.argv[1], sys.argv[2]
s = Session(orvex, work)
actions = 0

# Column x's cell at row 1 of the grid (inside the window).
FIRST_CELL = (46, 117)
FILTER = "^Filter Observations$"


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"], capture_output=True,
                          text=True).stdout


def set_clipboard(text):
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text, text=True)


def tools(n):
    """Tools menu, item n (Down presses from the first item)."""
    choose("alt+t", n, "Return")


def type_in_first_row(value, line):
    global actions
    actions += 1
    activate(de)
    click(de, *FIRST_CELL)
    typed(value)
    key("Return")
    s.wait_log(". " + line)


try:
    de = None
    if s.main:
        for line in ["set obs 5", "generate x = _n", "edit"]:
            s.command(line)
        de = s.wait_title("^Data Editor \\(Edit\\)$")
    if de:
        focused(de, "the new editor did not take the keyboard")
        actions += 1
        tools(6)
        dlg = s.wait_title(FILTER)
        if dlg:
            focused(dlg, "the filter dialog did not take the keyboard")
            # The "..." beside the expression (Tab, then Space): the
            # Expression builder takes the keyboard and what is typed; its
            # keypad's ">" (the operator pad's second row, right) goes in at
            # the caret and leaves the caret after it, so that "x", ">" and
            # "3" make x>3; its OK (at its top right) hands the text to the
            # dialog.
            actions += 3
            key("Tab", "space")
            eb = s.wait_title("^Expression builder$")
            if eb:
                focused(eb, "the Expression builder did not take the keyboard")
                width = geometry(eb)[2]
                typed("x")
                click(eb, width - 25, 128)
                typed("3")
                s.shot("builder")
                click(eb, width - 54, 24)
                s.gone("^Expression builder$")
                focused(dlg, "the filter dialog did not get the keyboard back from the Expression builder")
                key("ctrl+a")
                set_clipboard("-")
                key("ctrl+c")
                check(wait_for(lambda: clipboard() == "x>3", lambda: "the expression box holds %r" % clipboard(), 10),
                      "the Expression builder's OK did not hand its text to the dialog")
            # An expression that does not parse: the box names the field.
            actions += 1
            typed("x>>")
            key("Return")
            box = s.wait_title("^Expression Error$")
            if box:
                focused(box)
                s.shot("invalid")
                key("Return")
                s.gone("^Expression Error$")
            # A valid one, applied by Enter; Escape closes the dialog.
            actions += 1
            activate(dlg)
            key("ctrl+a")
            typed("x>2")
            key("Return")
            s.shot("applied")
            actions += 1
            key("Escape")
            s.gone(FILTER)
            s.shot("filtered")
            type_in_first_row("9", "replace x = 9 in 3")
            s.shot("done")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
