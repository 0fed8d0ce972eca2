"""The print dialog of the windowed program on a desktop with a window
manager (openbox on the virtual display): File > Print > Result Window opens
the Print dialog with its controls working on a machine without a print
system (it offers printing to a PDF file); closed by its title bar's X, the
keyboard goes back to the Command window, so the next keys typed (a blank
first, which would press a button that had the keyboard) make a command
that runs.
Usage: print_dialog_session.py ORVEX WORKDIR (DISPLAY set)."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwindows import (MAIN_TITLE, activate_main, check, failures, read_lines, same, start_openbox,  # noqa: E402
                      start_program, stop, type_line, wait_for, window, xdo)

orvex, work = sys.argv[1], sys.argv[2]


def log_lines():
    return read_lines(os.path.join(work, "print.log"))


def frame_extents(win):
    """Left, right, top, bottom of the window manager's frame around win."""
    r = subprocess.run(["xprop", "-id", win, "_NET_FRAME_EXTENTS"], capture_output=True, text=True).stdout
    try:
        return [int(v) for v in r.split("=", 1)[1].split(",")]
    except (IndexError, ValueError):
        return [0, 0, 0, 0]


def client_place(win):
    """The absolute x, y and the width of win's client area."""
    info = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True).stdout
    fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
            int(fields["Width"]))


def click_close_button(win):
    """Clicks the X at the right end of the title bar openbox draws for win."""
    x, y, w = client_place(win)
    left, right, top, _ = frame_extents(win)
    # openbox's default layout ends the title bar with the close button, a
    # few pixels inside the frame's right edge, in the middle of the bar
    xdo("mousemove", "--sync", str(x + w + right - 12), str(y - top // 2))
    time.sleep(0.3)
    xdo("click", "1")


p = err = None
wm = start_openbox()
try:
    p, err = start_program(orvex, work)
    main = wait_for(lambda: window(MAIN_TITLE), "no main window on the display")
    if main:
        activate_main(main)
        type_line("log using print.log, text")
        type_line("display 1+1")
        wait_for(lambda: "2" in log_lines(), "the first lines typed did not run: %r" % log_lines()[-6:])
        # File > Print > Result Window, from the keyboard
        xdo("key", "alt+f")
        time.sleep(0.5)
        xdo("key", "p")
        time.sleep(0.5)
        xdo("key", "Return")
        dialog = wait_for(lambda: window("^Print$"), "File > Print > Result Window opened no Print dialog")
        if dialog:
            time.sleep(0.5)
            if shutil.which("import"):  # a picture of the dialog to look at when it fails
                subprocess.run(["import", "-window", "root", os.path.join(work, "dialog.png")], check=False)
            click_close_button(dialog)
            wait_for(lambda: not window("^Print$"), "the title bar's X did not close the Print dialog")
            wait_for(lambda: same(xdo("getactivewindow"), main), "the main window is not active after the dialog", 15)
            # a blank first: with the keyboard on a button it would press it
            xdo("key", "space")
            type_line("display 6*7")
            wait_for(lambda: "42" in log_lines(),
                     "keys typed after the dialog closed did not reach the Command window: %r" % log_lines()[-6:])
            check(". display 6*7" in log_lines(), "the line typed after the dialog: %r" % log_lines()[-6:])
finally:
    stop(p, wm, err)
sys.exit(1 if failures else 0)
