"""What the drives of the tool windows share: the windowed program started on
the virtual display beside openbox, with preferences of its own, a text log
of what it ran, lines typed into its Command window, keys and clicks sent to
the window that has the keyboard, the titles of the windows on screen, their
stacking order, and pictures of the screen for a reader to look at.
Usage of a drive: drive_NAME.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwindows import (MAIN_TITLE, active, check, failures, measure_until, same, start_openbox,  # noqa: E402,F401
                      start_program, stop, title_of, type_text, wait_for, window, xdo)


def key(*keys):
    for k in keys:
        xdo("key", "--clearmodifiers", k)
        time.sleep(0.15)


def typed(text):
    type_text(text, 15)


def active_title():
    return title_of(active())


def titles():
    """The titles of the visible windows."""
    ids = xdo("search", "--onlyvisible", "--name", ".").split()
    return sorted(title_of(i) for i in ids)


def stacking():
    """The managed windows from the bottom to the top."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True, text=True).stdout
    return [int(x, 16) for x in re.findall(r"0x[0-9a-f]+", out)]


def above(a, b):
    """Whether window a is stacked above window b."""
    s = stacking()
    return int(a) in s and int(b) in s and s.index(int(a)) > s.index(int(b))


def geometry(win):
    out = xdo("getwindowgeometry", "--shell", win)
    g = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(g.get("X", 0)), int(g.get("Y", 0)), int(g.get("WIDTH", 0)), int(g.get("HEIGHT", 0))


def frame_top(win):
    """The screen y of the top of the window's frame (its title bar) as the window manager drew it."""
    info = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True).stdout
    m = re.search(r"Absolute upper-left Y:\s+(-?[0-9]+)", info)
    ext = re.findall(r"[0-9]+", subprocess.run(["xprop", "-id", win, "_NET_FRAME_EXTENTS"], capture_output=True,
                                                text=True).stdout.split("=")[-1])
    return int(m.group(1)) - (int(ext[2]) if len(ext) == 4 else 0) if m else 0


def origin(win):
    """The screen place of the window's inside."""
    info = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True).stdout
    x = re.search(r"Absolute upper-left X:\s+(-?[0-9]+)", info)
    y = re.search(r"Absolute upper-left Y:\s+(-?[0-9]+)", info)
    return (int(x.group(1)), int(y.group(1))) if x and y else (0, 0)


def click(win, x, y, button=1):
    """A click at (x, y) of the window's inside."""
    xdo("mousemove", "--window", win, str(x), str(y))
    time.sleep(0.1)
    xdo("click", str(button))
    time.sleep(0.3)


def focused(win, what=None):
    """Waits until the window is active and holds the X input focus, so that
    keys typed next reach it."""
    ok = wait_for(lambda: same(active(), win) and same(xdo("getwindowfocus", "-f"), win),
                  what or "the window %r did not get the keyboard (%r has it)" % (title_of(win), active_title()), 10)
    time.sleep(0.3)
    return ok


def menus_open():
    """The program's visible menu popups."""
    out = []
    for w in xdo("search", "--onlyvisible", "--class", "^orvex$").split():
        info = subprocess.run(["xwininfo", "-id", w], capture_output=True, text=True).stdout
        if "Override Redirect State: yes" in info and "Map State: IsViewable" in info:
            out.append(w)
    return out


def choose(opener, *steps):
    """Opens a menu (opener: the menu bar's Alt key or a right click done by a
    function), waits for its popup, then sends each step: a key, or a number
    of Down presses (disabled items are skipped, as a user's Down skips
    them). A submenu's step "Right" waits for the submenu's popup."""
    n = len(menus_open())
    if callable(opener):
        opener()
    else:
        key(opener)
    wait_for(lambda: len(menus_open()) > n, "the menu of %r did not open" % (opener,), 10)
    for st in steps:
        if isinstance(st, int):
            for _ in range(st):
                key("Down")
        elif st == "Right":
            m = len(menus_open())
            key("Right")
            wait_for(lambda: len(menus_open()) > m, "the submenu did not open", 10)
        else:
            key(st)
    wait_for(lambda: not menus_open(), "the menu stayed open", 10)


def activate(win):
    xdo("windowactivate", "--sync", win)
    focused(win)


class Session:
    def __init__(self, orvex, work):
        self.orvex, self.work = orvex, work
        self.log = os.path.join(work, "drive.log")
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
        self.wm = start_openbox(env)
        self.p, self.err = start_program(orvex, work, env=env)
        self.main = wait_for(lambda: window(MAIN_TITLE), "no main window on the display")
        self.shots = 0
        if self.main:
            self.command("log using drive.log, text")

    def log_text(self):
        """The session log with the program's wrapped lines joined again (a line
        longer than the line size goes on in a line beginning "> "), so that
        checks do not depend on the length of the work folder's path."""
        try:
            with open(self.log) as f:
                return f.read().replace("\n> ", "")
        except OSError:
            return ""

    def command(self, line, wait=True):
        """Types the line into the main window's Command window and waits for its echo in the log."""
        activate(self.main)
        typed(line)
        key("Return")
        if wait and not line.startswith("log using"):
            self.wait_log(". " + line)

    def wait_log(self, text, seconds=20):
        return wait_for(lambda: text in self.log_text(), "%r is not in the log: %r" %
                        (text, self.log_text()[-300:]), seconds)

    def wait_title(self, pattern, seconds=15):
        return wait_for(lambda: window(pattern), "no window titled %r; on screen: %r" % (pattern, titles()), seconds)

    def gone(self, pattern, seconds=10):
        return wait_for(lambda: not window(pattern), "the window %r is still on screen" % pattern, seconds)

    def shot(self, name):
        """A picture of the screen in the work folder, for a reader to look at."""
        self.shots += 1
        try:
            subprocess.run(["import", "-window", "root", os.path.join(self.work, "%02d-%s.png" % (self.shots, name))],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError:
            pass  # no picture tool: the checks do not need the pictures

    def close(self):
        stop(self.p, self.wm, self.err)
