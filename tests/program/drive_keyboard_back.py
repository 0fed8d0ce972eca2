"""The keyboard after a tool window closes, on a desktop with a window
manager: each tool window (Data Editor, Do-file Editor, Variables Manager,
Viewer, graph window, SEM Builder) opened, given the keyboard, and closed by
its menu, its keys or the window manager's close (Alt+F4); the main window
must then be active with the keyboard in its Command window, so that a line
typed next (nothing clicked first) runs. A Viewer just opened has the
keyboard in its page: Esc there goes to its Command box, where a command
typed after "orvex" runs.
Usage: drive_keyboard_back.py ORVEX WORKDIR (DISPLAY set)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, active, active_title, check, choose, failures, key,  # noqa: E402
                           same, typed, wait_for)

orvex, work = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(work, "calc.do"), "w") as f:
    f.write("display 1 + 1\n")
with open(os.path.join(here, "..", "qt", "fixtures", "sem_model.do")) as f:
    model = f.read()
with open(os.path.join(work, "semdrive.do"), "w") as f:
    f.write(model)
    f.write("vima: sg__global.signal(\"d1\", \"Draw\", `\"\"', \"\")\n")

SEM_AGAIN = "vima: sg__global.signal(\"d%d\", \"Draw\", `\"\"', \"\")"
WM = ("Alt+F4", lambda: key("alt+F4"))
# (window, the line that opens it, its title, [(how it is closed, the keys)]).
DRIVES = [
    ("Data Editor", "edit", "^Data Editor \\(Edit\\)$",
     [("File > Exit", lambda: choose("alt+f", "x")), WM]),
    ("Do-file Editor", "doedit", "^Do-file Editor - Untitled[0-9]*\\.do$",
     [("File > Exit", lambda: choose("alt+f", "x")), WM]),
    ("Variables Manager", "varmanage", "^Variables Manager$",
     [("File > Close", lambda: choose("alt+f", "Up", "Return")), WM]),
    ("Viewer", "view calc.do", "^view calc\\.do$",
     [("Ctrl+W", lambda: key("ctrl+w")), WM]),
    ("graph window", "graph7 x x", "^Graph$", [WM]),
    ("SEM Builder", None, "^SEM Builder - ",
     [("File > Exit", lambda: choose("alt+f", "x")), WM]),
]

s = Session(orvex, work)
actions = 0
n = 0
sem_defined = False  # the stand-in model is defined once; later diagrams are drawn by a line
try:
    if s.main:
        s.command("set obs 3")
        s.command("generate x = _n")
    for name, line, title, closes in DRIVES if s.main else []:
        for how, close in closes:
            n += 1
            actions += 1
            if line:
                s.command(line)
            elif not sem_defined:
                s.command("do semdrive.do")
                sem_defined = True
            else:
                s.command(SEM_AGAIN % n)
            w = s.wait_title(title)
            if not w:
                continue
            if name == "Viewer" and how == "Ctrl+W":
                # Nothing clicked: the keys go to the page just shown.
                actions += 1
                key("Escape")
                key("ctrl+a")
                typed("orvex display 6 * 7")
                key("Return")
                s.wait_log(". display 6 * 7\n42\n")
            activate(w)
            close()
            if not s.gone(title):
                continue
            wait_for(lambda: same(active(), s.main), "after %s closed by %s the active window is %r, not the main "
                     "window" % (name, how, active_title()), 10)
            # The next line is typed at once, as a user types it.
            typed("display %d * 1000" % n)
            key("Return")
            s.wait_log("\n%d000\n" % n)
            s.shot("%s-%s" % (name.split()[0], how.split()[0]))
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
