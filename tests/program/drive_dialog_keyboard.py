"""The keyboard of a dialog box after each window it opens closes: the
message of its Help button, the message of OK with its variable field
empty, its file chooser, its Expression builder and a child box, each
closed every way a user closes it (its button or Return, Escape, the window
manager's close, Alt+F4). Afterwards the box is in front with the keyboard:
Escape there presses Cancel at once (the box goes and runs nothing), and the
next line typed reaches the Command window.
Usage: drive_dialog_keyboard.py ORVEX WORKDIR (DISPLAY set)."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import Session, check, click, failures, focused, key, titles, wait_for, window  # noqa: E402

orvex, work = sys.argv[1], sys.argv[2]
# The controls where the dialog drive has them, so that the places below hold.
with open(os.path.join(work, "kb.dlg"), "w") as f:
    f.write("""VERSION 12.1
POSITION . . 430 320
OK ok1
CANCEL can1
SUBMIT sub1
HELP hlp1, view("help kbbox")
RESET res1
COPY copy1
DIALOG main, label("Keys box") tabtitle("Main")
BEGIN
  VARLIST  vl  10  30 200 ., label("Variables")
  EDIT     ed  10  75 200 ., label("Title")
  BUTTON   kid 220 100 100 ., label("Child...") onpush(script openkid)
  FILE     fn  10 230 400 ., label("Browse...") dialogtitle("Pick a file")
  EXP      ex  10 260 400 ., label("Create...")
END
DIALOG more, tabtitle("More")
BEGIN
  EDIT     other 10 10 200 ., label("Other")
END
SCRIPT openkid
BEGIN
  create CHILD kbkid
END
PROGRAM command
BEGIN
  put "global kb "
  varlist main.vl
END
""")
with open(os.path.join(work, "kbkid.dlg"), "w") as f:
    f.write('VERSION 12.1\nPOSITION . . 220 80\nOK ok1\nCANCEL can1\n'
            'DIALOG main, label("Keys child")\nBEGIN\n  EDIT ked 10 10 150 .\nEND\n')

BOX = "^Keys box$"
# The buttons (pixels from the box's inside's top left corner).
HELP, OK, BROWSE, CREATE, CHILD = (15, 367), (230, 367), (380, 269), (380, 299), (277, 140)
# The window each button opens, and the keys that close it each way.
MESSAGE_WAYS = {"its button": ["Return"], "Escape": ["Escape"], "the window manager's close": ["alt+F4"]}
WINDOW_WAYS = {"Escape": ["Escape"], "the window manager's close": ["alt+F4"]}
OPENERS = [("the Help button's message", HELP, MESSAGE_WAYS), ("the message of OK with no variables", OK, MESSAGE_WAYS),
           ("the file chooser", BROWSE, WINDOW_WAYS), ("the Expression builder", CREATE, WINDOW_WAYS),
           ("the child box", CHILD, WINDOW_WAYS)]

s = Session(orvex, work)
actions = 0
try:
    n = 0
    for what, place, ways in OPENERS if s.main else []:
        for way, keys in ways.items():
            case = "%s closed by %s" % (what, way)
            n += 1
            s.command("_dialog show kb")
            box = s.wait_title(BOX)
            if not box:
                break
            focused(box, "the box opened by _dialog show")
            before = set(titles())
            click(box, *place)
            new = wait_for(lambda: [t for t in titles() if t not in before], "%s: nothing came up" % case, 15)
            if not new:
                key("Escape")
                continue
            if n == 1:
                s.shot("help-message")
            key(*keys)
            wait_for(lambda: not [t for t in titles() if t not in before], "%s: %r stayed up" % (case, new), 10)
            # The box is in front with the keyboard: Escape presses Cancel.
            focused(box, "%s: the box does not have the keyboard" % case)
            ran = s.log_text().count(". global kb")
            key("Escape")
            if not wait_for(lambda: not window(BOX), "%s: Escape did not close the box" % case, 10):
                s.shot("stuck")
                click(box, *OK)
                time.sleep(0.5)
                continue
            s.command("display %d*%d" % (n, n))
            check(s.log_text().count(". global kb") == ran, "%s: Escape ran the box's command" % case)
            actions += 4
finally:
    s.shot("end")
    s.close()
print("dialog keyboard: %d actions driven" % actions)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
