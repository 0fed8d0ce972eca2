"""The program's windows driven once as a user drives them, on a virtual
display with openbox: commands typed in the Command window, menu keys, the
keys of the windows themselves; each drive checks what the user sees (a
window's title, its place on the screen, the log of what ran). Each drive
starts a fresh program. QUICK runs the drives marked quick (the CI set);
WHOLE runs every drive.
Usage: window_drive.py ORVEX WORKDIR quick|whole (DISPLAY set)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Session, active, key, run, same, shot, title_of, type_line  # noqa: E402
from xwindows import check, failures, measure_until, wait_for, window  # noqa: E402

orvex, work, which = sys.argv[1], sys.argv[2], sys.argv[3]

with open(os.path.join(work, "calc.dlg"), "w") as f:
    f.write("VERSION 12\nPOSITION . . 260 80\nOK ok1, label(\"OK\")\nCANCEL can1\n"
            "DIALOG main, label(\"Enter a number\")\nBEGIN\n"
            "  EDIT num 10 10 100 20, numonly\nEND\n"
            "PROGRAM command\nBEGIN\n  put \"display 6*\" main.num\nEND\n")
with open(os.path.join(work, "calc.do"), "w") as f:
    f.write("_dialog show calc\n.calc_dlg.ok1.uaction = \"command\"\n")


def inside_top(win):
    """The top of the window's inside (below its title bar) on the screen."""
    g = run("xdotool", "getwindowgeometry", "--shell", win)
    vals = dict(line.split("=", 1) for line in g.split() if "=" in line)
    return int(vals.get("Y", "-1"))


# The steps of a drive:
#   ("line", text)         typed in the Command window
#   ("keys", k1, k2 ...)   pressed
#   ("type", text)         typed where the keyboard is, no Return
#   ("window", pattern)    a window with that title appears and becomes the current one
#   ("gone", pattern)      no window with that title is left
#   ("log", text)          the session log shows the text
#   ("main",)              the main window is activated
#   ("below_edge",)        the current window's inside starts below the screen's top
#                          edge by more than a title bar, so its title bar is on the screen
#   ("front", pattern)     the window with that title is the active one
#   ("rclick",)            a right click in the middle of the current window
#   ("activate",)          the current window is activated
#   ("keyboard",)          the current window has the keyboard (waited for: keys typed next reach it)
DRIVES = [
    # subsystem, name, quick, steps
    (14, "a dialog box of a do-file, filled and sent with Enter", True,
     [("line", "do calc.do"), ("window", "^Enter a number$"), ("type", "7"), ("keys", "Return"),
      ("log", "42"), ("gone", "^Enter a number$")]),
    (14, "a dialog box cancelled with Escape runs nothing", False,
     [("line", "do calc.do"), ("window", "^Enter a number$"), ("type", "5"), ("keys", "Escape"),
      ("gone", "^Enter a number$"), ("line", "display 99*3"), ("log", "297")]),
    (23, "a command's message box answered with Return", True,
     [("line", 'window stopbox note "a note"'), ("window", "^Orvex$"), ("keys", "Return"), ("gone", "^Orvex$"),
      ("line", "display 11*11"), ("log", "121")]),
    (23, "File > Exit over changed data asks, Cancel keeps the program", True,
     [("line", "set obs 1"), ("keys", "alt+f", "x"), ("window", "^Exit Orvex$"), ("keys", "Escape"),
      ("gone", "^Exit Orvex$"), ("line", "display 12*12"), ("log", "144")]),
    (23, "Help > About, closed with Escape", False,
     [("keys", "alt+h", "a"), ("window", "^About Orvex$"), ("keys", "Escape"), ("gone", "^About Orvex$"),
      ("line", "display 21*21"), ("log", "441")]),
    (23, "File > Change Working Directory, cancelled", False,
     [("keys", "alt+f", "w"), ("window", "^Change Working Directory$"), ("keys", "Escape"),
      ("gone", "^Change Working Directory$"), ("line", "display 13*13"), ("log", "169")]),
    (23, "File > Open, cancelled", False,
     [("keys", "ctrl+o"), ("window", "^Open$"), ("keys", "Escape"), ("gone", "^Open$"),
      ("line", "display 14*14"), ("log", "196")]),
    (23, "the main window's close with unsaved data and Save, Cancel in Save As", True,
     [("line", "set obs 1"), ("line", "generate v = 1"), ("keys", "alt+F4"), ("window", "^Exit Orvex$"),
      ("keys", "Return"), ("window", "^Save Orvex Data File$"), ("keys", "Escape"),
      ("gone", "^Save Orvex Data File$"), ("gone", "^Exit Orvex$"), ("line", "display 15*15"), ("log", "225")]),
    (24, "the Viewer opened by view, its title", False,
     [("line", "view calc.do"), ("window", "^view calc\\.do$"), ("main",), ("line", "display 16*16"), ("log", "256")]),
    (25, "a graph drawn by a command leaves the keyboard in the Command window", True,
     [("line", "set obs 10"), ("line", "generate x = _n"), ("line", "graph7 x x"), ("window", "^Graph$"),
      ("line", "display 17*17"), ("log", "289")]),
    (25, "a graph's Save As into a missing folder: the failure box stays with the graph window", False,
     [("line", "set obs 10"), ("line", "generate x = _n"), ("line", "graph7 x x"), ("window", "^Graph$"),
      ("rclick",), ("keys", "s"), ("window", "^Save Orvex Graph File$"), ("type", "/nonexistent/folder/fig"),
      ("keys", "Return"), ("window", "^Orvex$"), ("keys", "Return"), ("gone", "^Orvex$"),
      ("gone", "^Save Orvex Graph File$"), ("front", "^Graph$")]),
    (26, "the Data Editor opened by edit, by browse", True,
     [("line", "set obs 3"), ("line", "generate y = 2"), ("line", "edit"), ("window", "^Data Editor \\(Edit\\)$"),
      ("main",), ("line", "display 18*18"), ("log", "324")]),
    (27, "the Do-file Editor opened by doedit, its title bar on the screen", True,
     [("line", "doedit"), ("window", "^Do-file Editor - "), ("below_edge",)]),
    (27, "the Do-file Editor's text run with Ctrl+D", False,
     [("line", "doedit"), ("window", "^Do-file Editor - "), ("keyboard",), ("type", "display 19*19"),
      ("keys", "Return"), ("keys", "ctrl+d"), ("log", "361")]),
    (27, "the Do-file Editor saved under a name outside ASCII shows the name in its title", False,
     [("line", "doedit"), ("window", "^Do-file Editor - "), ("keyboard",), ("type", "display 5*5"), ("keys", "ctrl+s"),
      ("window", "^Save Orvex Do-File$"), ("type", "an\u00e1lisis uno.do"), ("keys", "Return"),
      ("gone", "^Save Orvex Do-File$"), ("window", "^Do-file Editor - an\u00e1lisis uno\\.do$")]),
    (26, "a value typed into the Data Editor's grid replaces the cell", False,
     [("line", "set obs 2"), ("line", "generate y = 2"), ("line", "edit"), ("window", "^Data Editor \\(Edit\\)$"),
      ("keyboard",), ("type", "7"), ("keys", "Return"), ("log", ". replace y = 7 in 1")]),
    (25, "letters typed in the graph window go to the Command window", False,
     [("line", "set obs 10"), ("line", "generate x = _n"), ("line", "graph7 x x"), ("window", "^Graph$"),
      ("activate",), ("line", "display 23*23"), ("log", "529")]),
    (26, "browse while the Data Editor edits asks to change its mode", False,
     [("line", "set obs 2"), ("line", "generate w = 1"), ("line", "edit"), ("window", "^Data Editor \\(Edit\\)$"),
      ("main",), ("line", "browse"), ("window", "^Request to Change Mode$"), ("keys", "Return"),
      ("gone", "^Request to Change Mode$"), ("window", "^Data Editor \\(Browse\\)$")]),
    (24, "help on a topic without an entry says so in a box; Return closes it", False,
     [("line", "help display"), ("window", "^Orvex$"), ("keys", "Return"), ("gone", "^Orvex$"),
      ("line", "display 22*22"), ("log", "484")]),
    (24, "the Viewer's Ctrl+W closes its last tab and so the window", True,
     [("line", "view calc.do"), ("window", "^view calc\\.do$"), ("activate",), ("keys", "ctrl+w"),
      ("gone", "^view calc\\.do$")]),
    (25, "a graph window's Ctrl+S asks for the name of a graph never saved", True,
     [("line", "set obs 10"), ("line", "generate x = _n"), ("line", "graph7 x x"), ("window", "^Graph$"),
      ("activate",), ("keys", "ctrl+s"), ("window", "^Save Orvex Graph File$"), ("keys", "Escape"),
      ("gone", "^Save Orvex Graph File$")]),
    (28, "the Variables Manager opened by varmanage", True,
     [("line", "set obs 1"), ("line", "generate z = 1"), ("line", "varmanage"), ("window", "^Variables Manager$"),
      ("main",), ("line", "display 20*20"), ("log", "400")]),
]

counts = {}
found = {}


def drive(sub, name, steps):
    s = Session(orvex, work)
    current = None
    ok = True
    try:
        for step in steps:
            kind = step[0]
            if kind == "line":
                type_line(step[1])
                time.sleep(0.4)
            elif kind == "keys":
                key(*step[1:])
            elif kind == "type":
                subprocess.run(["xdotool", "type", "--delay", "30", step[1]], check=False)
            elif kind == "window":
                current = wait_for(lambda: window(step[1]), "%s: no window titled %r" % (name, step[1]))
                ok = ok and bool(current)
                if current:
                    time.sleep(0.5)
            elif kind == "gone":
                ok = ok and bool(wait_for(lambda: window(step[1]) is None,
                                          "%s: the window %r did not close" % (name, step[1])))
            elif kind == "log":
                ok = ok and bool(wait_for(lambda: step[1] in s.log(),
                                          "%s: the log does not show %r: %r" % (name, step[1], s.log()[-300:]),
                                          15))
            elif kind == "rclick" and current:
                g = run("xdotool", "getwindowgeometry", "--shell", current)
                v = dict(line.split("=", 1) for line in g.split() if "=" in line)
                x = int(v.get("X", "0")) + int(v.get("WIDTH", "0")) // 2
                y = int(v.get("Y", "0")) + int(v.get("HEIGHT", "0")) // 2
                subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "3"], check=False)
                time.sleep(0.5)
            elif kind == "activate" and current:
                subprocess.run(["xdotool", "windowactivate", "--sync", current], check=False)
                time.sleep(0.3)
            elif kind == "main":
                subprocess.run(["xdotool", "windowactivate", "--sync", s.main], check=False)
                time.sleep(0.3)
            elif kind == "keyboard" and current:
                ok = ok and bool(wait_for(lambda: same(active(), current) and
                                          same(run("xdotool", "getwindowfocus", "-f"), current),
                                          lambda: "%s: the window %r did not get the keyboard (%r has it)"
                                          % (name, title_of(current), title_of(active())), 15))
            elif kind == "below_edge" and current:
                # A title bar is some 20 pixels high (the window manager places
                # the window when it is shown, a busy one some time later).
                top = measure_until(lambda: inside_top(current), lambda t: t >= 25)
                ok = ok and top >= 25
                check(top >= 25, "%s: the window's inside starts at y=%d, its title bar off the screen" % (name, top))
            elif kind == "front":
                # the window manager gives the keyboard back when it gets to it
                front = measure_until(lambda: same(active(), window(step[1])), bool)
                ok = ok and front
                check(front, "%s: %r is not in front (active: %r)" % (name, step[1], title_of(active())))
            counted = kind not in ("window", "gone", "log", "below_edge", "front", "keyboard")
            counts[sub] = counts.get(sub, 0) + (1 if counted else 0)
            if not ok:
                break
    finally:
        if not ok:
            shot(os.path.join(work, "drive-%d-%d.png" % (sub, len(found.get(sub, [])))))
            found.setdefault(sub, []).append(name)
        s.end()


for sub, name, quick, steps in DRIVES:
    if which == "whole" or quick:
        drive(sub, name, steps)
for sub in sorted(counts):
    print("subsystem %d: %d actions driven, %d drives failed %s" % (sub, counts[sub], len(found.get(sub, [])),
                                                                  found.get(sub, "")))
sys.exit(1 if failures else 0)
