"""The keyboard after a box or dialog of the main window. Each box and
dialog is opened as a user opens it (a menu's keys, a typed command) and
closed in each way it can close: its button, Escape, and the title bar's
close (Alt+F4, which openbox turns into the window manager's close request).
Then a line is typed: it must reach the Command window and run.
Usage: box_keyboard.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Session, active, key, same, shot, title_of, type_line  # noqa: E402
from xwindows import check, failures, measure_until, wait_for, window  # noqa: E402

orvex, work = sys.argv[1], sys.argv[2]

# The ways each kind of window closes, as keys.
BOX = {"button": ["Return"], "Escape": ["Escape"], "title bar": ["alt+F4"]}
FILE_DIALOG = {"Cancel": ["Tab", "Tab", "space"], "Escape": ["Escape"], "title bar": ["alt+F4"]}
# "Save changes to data before exiting?": Save, Don't Save, Cancel.
EXIT_SAVE = {"Cancel": ["Tab", "Tab", "space"], "Escape": ["Escape"], "title bar": ["alt+F4"]}

# "Warning", whether to lose the changed data: Yes, No.
YES_NO = {"No": ["Tab", "space"], "Escape": ["Escape"], "title bar": ["alt+F4"]}

# name, what opens it (keys; a line typed when it starts with ". "; text
# typed where the keyboard is after "text:"; "main": the main window
# activated), the
# title it shows, its ways of closing; a line alone is typed between cases.
CASES = [
    ("a message box of a command", ['. window stopbox note "a note"'], "^Orvex$", BOX),
    ("the Import Haver box", ["alt+u", "Up", "Return"], "^Orvex$", BOX),
    ("Help > About", ["alt+h", "a"], "^About Orvex$", BOX),
    ("File > Print > Result Window", ["alt+f", "p", "Return"], "^Print$",
     {"Escape": ["Escape"], "title bar": ["alt+F4"]}),
    ("File > Open", ["ctrl+o"], "^Open$", FILE_DIALOG),
    ("File > Do", ["alt+f", "d"], "^Select Batch File to Do$", FILE_DIALOG),
    ("File > Change Working Directory", ["alt+f", "w"], "^Change Working Directory$", FILE_DIALOG),
    "set obs 1",
    "generate v = 1",
    ("File > Save As", ["shift+ctrl+s"], "^Save Orvex Data File$", FILE_DIALOG),
    ("the question before File > Open over changed data", ["ctrl+o"], "^Warning$", YES_NO),
    ("the exit question", ["alt+f", "x"], "^Exit Orvex$", EXIT_SAVE),
    # `exit, clear` typed with a modified Do-file Editor document: Yes, No,
    # Cancel (last: the open document would be asked about by the others).
    ("exit's question about a modified do-file", [". doedit", "text:display 1", "main", ". exit, clear"],
     "^Orvex$", {"Cancel": ["Tab", "Tab", "space"], "Escape": ["Escape"], "title bar": ["alt+F4"]}),
]

session = None
serial = [100]
done_lines = []  # the lines typed between the cases so far, typed again in a fresh program


def start():
    s = Session(orvex, work)
    # A user menu item that opens the Import Haver box: the User menu's last
    # item, reached by Up from its first.
    for line in ['window menu append item "qvUser" "Haver" "DB import_haver_dlg"', "window menu refresh"] + done_lines:
        type_line(line)
    s.runs("display 4321+1", "4322", "the first lines did not run")
    return s


def drive(name, opener, title, way, keys):
    global session
    what = "%s closed by %s" % (name, way)
    for step in opener:
        if step.startswith(". "):
            type_line(step[2:])
            time.sleep(0.5)
        elif step.startswith("text:"):
            wait_for(lambda: not same(active(), session.main), "%s: no other window took the keyboard" % what)
            subprocess.run(["xdotool", "type", "--delay", "20", step[5:]], check=False)
        elif step == "main":
            subprocess.run(["xdotool", "windowactivate", "--sync", session.main], check=False)
            time.sleep(0.3)
        else:
            key(step)
    win = wait_for(lambda: window(title), "%s: no window titled %r" % (what, title))
    if not win:
        return False
    wait_for(lambda: same(active(), win), "%s: the window did not take the keyboard" % what)
    time.sleep(0.3)
    key(*keys)
    if not wait_for(lambda: window(title) is None, "%s: the window did not close" % what):
        return False
    # the window manager gives the main window the keyboard back when it gets
    # to it; the line typed next shows whether the Command window has it
    measure_until(lambda: same(active(), session.main), bool)
    serial[0] += 1
    n = serial[0]
    ok = session.runs("display %d*2" % n, str(2 * n), "%s: the next typed line did not reach the Command window" % what,
                      seconds=8)
    if not ok:
        shot(os.path.join(work, "lost-%d.png" % n))
        print("active window after it: %r" % title_of(active()))
    return bool(ok)


try:
    session = start()
    for case in CASES:
        if isinstance(case, str):
            type_line(case)
            done_lines.append(case)
            continue
        name, opener, title, ways = case
        for way, keys in ways.items():
            if not drive(name, opener, title, way, keys):
                # A fresh program for the next case.
                session.end()
                session = start()
finally:
    if session:
        session.end()
sys.exit(1 if failures else 0)
