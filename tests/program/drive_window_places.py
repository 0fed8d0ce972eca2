"""Where the windows open, on a desktop with a window manager: each kind of
window whose stored placement puts it past the screen's edges (the main
window larger than the screen, the Viewer, the Data Editor and the
Variables Manager below and right of it) opens whole on the screen, its
frame included; the Do-file Editor, whose stored place lies off the screen,
opens at its default place (its frame 15 pixels from the screen's top left
corner); a graph window saved with Ctrl+S and closed with Ctrl+W opens
whole again for the next graph, and so does a tall graph's window, which
grows to its graph's size after it shows.
Usage: drive_window_places.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, failures, focused, key, measure_until,  # noqa: E402
                           typed, wait_for)

orvex, work = sys.argv[1], sys.argv[2]
SCREEN_W, SCREEN_H = 1280, 1024


def placement(left, top, right, bottom):
    """A stored window placement (44 bytes: length, flags, show state, the
    minimised and maximised points, the normal rectangle) as the preference
    file keeps raw bytes."""
    return struct.pack("<11i", 44, 0, 1, 0, 0, 0, 0, left, top, right, bottom).hex()


os.makedirs(os.path.join(work, "config", "orvex"), exist_ok=True)
with open(os.path.join(work, "config", "orvex", "orvex12.prefs"), "w") as f:
    f.write("[Orvex]\nOrvexWin=600,500,1500,1100,0\n"
            "[Viewer]\nWinPlacement=%s\n" % placement(900, 800, 1605, 1525) +
            "[DataEditor]\nWinPlacement=%s\n" % placement(1000, 900, 1800, 1500) +
            "[VariableManager]\nWinPlacement=%s\n" % placement(1100, 850, 1900, 1450) +
            "[DoEditor]\nOldSize=%s\nOldState=1\n" % placement(2000, 1900, 2600, 2400))
with open(os.path.join(work, "b.log"), "w") as f:
    f.write("a page of the Viewer\n")


def outside(win):
    """The window's frame on the screen: left, top, right, bottom."""
    info = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True).stdout
    ext = re.findall(r"[0-9]+", subprocess.run(["xprop", "-id", win, "_NET_FRAME_EXTENTS"], capture_output=True,
                                                text=True).stdout.split("=")[-1])
    el, er, et, eb = (int(e) for e in ext) if len(ext) == 4 else (0, 0, 0, 0)

    def field(name):
        m = re.search(name + r":\s+(-?[0-9]+)", info)
        return int(m.group(1)) if m else 0
    x, y = field("Absolute upper-left X"), field("Absolute upper-left Y")
    return x - el, y - et, x + field("Width") + er, y + field("Height") + eb


def whole(r):
    return r[0] >= 0 and r[1] >= 0 and r[2] <= SCREEN_W and r[3] <= SCREEN_H


placed = 0


def opens_whole(what, win):
    """The window, once the window manager and the program have placed it,
    lies whole on the screen."""
    global placed
    if not win:
        return
    placed += 1
    r = measure_until(lambda: outside(win), whole)
    check(whole(r), "%s lies past the screen's edges: its frame is %r on a %dx%d screen" %
          (what, r, SCREEN_W, SCREEN_H))
    s.shot(what.replace(" ", "-"))


s = Session(orvex, work)
try:
    if s.main:
        opens_whole("the main window", s.main)
        s.command("set obs 5")
        s.command("generate x = _n")
        s.command("view b.log")
        opens_whole("the Viewer", s.wait_title("^view b\\.log$"))
        s.command("edit")
        opens_whole("the Data Editor", s.wait_title("^Data Editor \\(Edit\\)$"))
        s.command("varmanage")
        opens_whole("the Variables Manager", s.wait_title("^Variables Manager$"))
        s.command("doedit")
        d = s.wait_title("^Do-file Editor - Untitled[0-9]*\\.do$")
        if d:
            # A stored place off the screen falls back to the default one.
            r = measure_until(lambda: outside(d), lambda r: r[:2] == (15, 15))
            check(r[:2] == (15, 15), "the Do-file Editor's frame opened at %r, not at its default 15, 15" % (r,))
            opens_whole("the Do-file Editor", d)
        # A graph saved (Ctrl+S) and closed (Ctrl+W): the next graph's window
        # opens whole again.
        s.command("graph7 x x")
        g = s.wait_title("^Graph$")
        opens_whole("the graph window", g)
        if g:
            activate(g)
            key("ctrl+s")
            sv = s.wait_title("^Save Orvex Graph File$")
            if sv:
                focused(sv)
                typed("saved.gph")
                key("Return")
                s.gone("^Save Orvex Graph File$")
            g = s.wait_title("^saved\\.gph \\(Graph\\)$|^Graph$")
            if g:
                activate(g)
                key("ctrl+w")
                s.gone("^saved\\.gph \\(Graph\\)$|^Graph$")
        s.command("graph7 x x")
        opens_whole("the graph window opened again", s.wait_title("^Graph$"))
        # A tall graph: the window grows to the graph's size once shown.
        s.command("gdi init 3 9 255 255 255")
        s.command("gdi line 0 0 1 1")
        s.command("gdi end")
        opens_whole("a tall graph's window", s.wait_title("^Graph$"))
    print("windows placed:", placed)
finally:
    s.close()
sys.exit(1 if failures else 0)
