"""The windowed program started by an automation client on an X display:
the main window appears, follows UtilShowOrvex and stays served while
DoCommand runs. Usage: automation_windows.py ORVEX (DISPLAY set)."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from automation_client import S_OK, VT_EMPTY, VT_I4, Client, Typed, VT_UI2  # noqa: E402

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def main_window():
    """The X id of the main window (its title ends in "Orvex/XQ 12.1"), or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        m = re.match(r'\s*(0x[0-9a-f]+) "((?:\d+ - )?Orvex/XQ 12\.1[^"]*)"', line)
        if m:
            return m.group(1)
    return None


def map_state(win):
    info = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True).stdout
    m = re.search(r"Map State: (\w+)", info)
    return m.group(1) if m else None


def wait_for(pred, what, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        if pred():
            return True
        time.sleep(0.05)
    check(False, what)
    return False


c = Client(sys.argv[1], args=("-q",))
try:
    got = c.call("DoCommand", "global W = 40 + 2")
    check(got == (S_OK, VT_I4, 0), "DoCommand gave %r" % (got,))
    win = None
    if wait_for(lambda: main_window() is not None, "no main window on the display"):
        win = main_window()
        wait_for(lambda: map_state(win) == "IsViewable", "the main window is not shown")
    for mode, state in [(1, "IsUnMapped"), (0, "IsViewable"), (2, None), (0, "IsViewable")]:
        got = c.call("UtilShowOrvex", Typed(VT_UI2, mode))
        check(got == (S_OK, VT_EMPTY, None), "UtilShowOrvex %d gave %r" % (mode, got))
        # Without a window manager a minimised window keeps its mapping.
        if win and state:
            wait_for(lambda: map_state(win) == state, "UtilShowOrvex %d: not %s" % (mode, state))
    got = c.call("MacroValue", "W")
    check(got[2] == "42", "MacroValue W gave %r" % (got,))
    # `set maxvar` run through the client gives the interpreter a new line
    # buffer while it waits for input; a line typed afterwards still runs.
    got = c.call("DoCommand", "set maxvar 7000")
    check(got == (S_OK, VT_I4, 0), "DoCommand set maxvar gave %r" % (got,))
    if win:
        subprocess.run(["xdotool", "windowfocus", "--sync", win])
        subprocess.run(["xdotool", "key", "ctrl+1"])
        subprocess.run(["xdotool", "type", "--delay", "20", "global T = 6*7"])
        subprocess.run(["xdotool", "key", "Return"])
        wait_for(lambda: c.call("MacroValue", "T")[2] == "42",
                 "the line typed after set maxvar did not run")
finally:
    status = c.close()
check(status == 0, "exit status %r" % (status,))
sys.exit(1 if failures else 0)
