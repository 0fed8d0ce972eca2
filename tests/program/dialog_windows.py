"""The windowed program runs a do-file that opens a dialog box of two tabs;
the box is filled with xdotool, its second tab shown with Ctrl+Tab and the
box sent with Enter, and the command it builds runs.
Usage: dialog_windows.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwindows import check, failures, start_program, stop, wait_for, window  # noqa: E402

orvex, work = sys.argv[1], sys.argv[2]


def box_window():
    return window("^Enter a number$")


def log_text():
    try:
        with open(os.path.join(work, "out.log")) as f:
            return f.read()
    except OSError:
        return ""


with open(os.path.join(work, "calc.dlg"), "w") as f:
    f.write("VERSION 12\nPOSITION . . 260 80\nOK ok1, label(\"OK\")\nCANCEL can1\n"
            "DIALOG main, label(\"Enter a number\")\nBEGIN\n"
            "  EDIT num 10 10 100 20, numonly\nEND\n"
            "DIALOG more, tabtitle(\"More\")\nBEGIN\n  EDIT other 10 10 100 20\nEND\n"
            "PROGRAM command\nBEGIN\n  put \"display 6*\" main.num\nEND\n")
with open(os.path.join(work, "job.do"), "w") as f:
    f.write("log using out.log, text replace\n_dialog show calc\n.calc_dlg.ok1.uaction = \"command\"\n")

p, err = start_program(orvex, work, ["job.do"], env=dict(os.environ, ORVEX_NOTE_TIMES="1"))
try:
    win = wait_for(box_window, "no dialog box on the display")
    if win:
        # No window manager: the box is given the keyboard focus directly.
        subprocess.run(["xdotool", "windowfocus", "--sync", win], check=False)
        time.sleep(0.3)
        subprocess.run(["xdotool", "type", "--delay", "50", "7x"], check=False)
        # Ctrl+Tab shows the second page; Enter there presses OK all the same.
        subprocess.run(["xdotool", "key", "ctrl+Tab"], check=False)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "Return"], check=False)
        # The field takes digits only: the command is display 6*7.
        wait_for(lambda: "42" in log_text(), "the log does not show the command's result: %r" % log_text()[-400:])
        wait_for(lambda: box_window() is None, "OK did not close the box")
finally:
    stop(p, None, err)
with open(os.path.join(work, "err.txt")) as f:
    notes = f.read()
if "could not connect to display" in notes or "cannot be opened; the console program runs instead" in notes:
    # Another virtual server took the display number as this one started
    # (the program says so itself before the toolkit would).
    print("the display was not there:", notes[-300:])
    sys.exit(3)
for what in ("dialog painted", "tab switched"):
    check("orvex-time: " + what in notes, "no note '%s' on standard error: %r" % (what, notes[-400:]))
sys.exit(1 if failures else 0)
