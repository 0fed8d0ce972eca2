"""A dialog box of the test's own .dlg file (written into the work folder,
which is on the ado-path as the working directory) driven as a user drives
it, on a desktop with a window manager: the variable field typed into and
filled from its drop-down list, a text's Alt+letter, an edit, a check box,
a radio button, a drop-down list, a list box, a spinner's arrow, the file
field's Browse button and its chooser, the expression field's Create
button and the Expression builder, a child box opened by a button (still
in front after a click on the box behind it) and closed with Escape, the
second tab with Ctrl+Tab, then Copy (the command
on the clipboard), Submit (the command runs, the box stays), Help, Escape (Cancel) and, in
the box opened again, Reset (the fields back to their defaults), Tab and
Enter (OK), and OK with the variables missing (a message says so); then a
box whose OK fills the Command window (target cmdwin), and a user menu item
whose dialog cannot be found (an error message). Each effect is read from
the clipboard, the log of what ran, the windows' titles and stacking order
and the screen's pixels.
Usage: drive_dialogs.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, active, above, active_title, check, choose, click, failures,  # noqa: E402
                           focused, geometry, key, origin, same, titles, typed, wait_for, window)

orvex, work = sys.argv[1], sys.argv[2]
with open(os.path.join(work, "drv.dlg"), "w") as f:
    f.write("""VERSION 12.1
POSITION . . 430 320
OK ok1
CANCEL can1
SUBMIT sub1
HELP hlp1, view("help drvbox")
RESET res1
COPY copy1
DIALOG main, label("Drive box") tabtitle("Main")
BEGIN
  TEXT     tv  10  10 200 ., label("Variables:")
  VARLIST  vl  10  30 200 ., label("Variables")
  TEXT     tt  10  55 200 ., label("&Title:")
  EDIT     ed  10  75 200 ., label("Title")
  CHECKBOX ck  10 100 150 ., label("&Detail")
  RADIO    r1  10 125 100 ., first label("Mean")
  RADIO    r2  10 145 100 ., last label("Median")
  COMBOBOX cb  10 170 150 ., dropdownlist contents(stats) values(codes)
  SPINNER  sp  10 200  60 ., min(1) max(99) default(95)
  LISTBOX  lb 220  30 150 60, contents(stats) values(codes)
  BUTTON   kid 220 100 100 ., label("&Child...") onpush(script openkid)
  FILE     fn  10 230 400 ., label("Browse...") dialogtitle("Pick a file")
  EXP      ex  10 260 400 ., label("Create...")
END
DIALOG more, tabtitle("More")
BEGIN
  EDIT     other 10 10 200 ., label("Other")
END
LIST stats
BEGIN
  Mean
  Median
  Mode
END
LIST codes
BEGIN
  mean
  p50
  mode
END
SCRIPT openkid
BEGIN
  create CHILD drvkid
END
PROGRAM command
BEGIN
  put "global drv "
  varlist main.vl
  put " |" main.ed "|"
  if main.ck {
    put " detail"
  }
  if main.r1 {
    put " mean"
  }
  if main.r2 {
    put " median"
  }
  put " cb=" main.cb " lb=" main.lb " sp=" main.sp " fn=" main.fn " ex=" main.ex " other=" more.other
END
""")
with open(os.path.join(work, "drvkid.dlg"), "w") as f:
    f.write('VERSION 12.1\nPOSITION . . 220 80\nOK ok1\nCANCEL can1\n'
            'DIALOG main, label("Drive child")\nBEGIN\n  EDIT ked 10 10 150 .\nEND\n')

with open(os.path.join(work, "drvcmd.dlg"), "w") as f:
    f.write('VERSION 12.1\nPOSITION . . 220 80\nOK ok1, target(cmdwin)\nCANCEL can1\n'
            'DIALOG main, label("Drive cmdwin")\nBEGIN\n  EDIT ced 10 10 150 .\nEND\n'
            'PROGRAM command\nBEGIN\n  put "display 40+" main.ced\nEND\n')

s = Session(orvex, work)
counts = {}
BOX = "^Drive box$"


def act(part, n=1):
    """Counts the user actions driven, by the dialog engine's part they belong to."""
    counts[part] = counts.get(part, 0) + n


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


def set_clipboard(text):
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text, text=True)


def press(x, y, pause=0.4):
    """A click at (x, y) of the box (found again: Reset makes it anew)."""
    b = s.wait_title(BOX)
    if b:
        click(b, x, y)
        time.sleep(pause)


def copied():
    """The box's Copy button, and what it put on the clipboard."""
    set_clipboard("-")
    press(*COPY)
    wait_for(lambda: clipboard() != "-", "Copy put nothing on the clipboard", 10)
    return clipboard()


def pixels(win, x, y, w, h):
    """The screen's pixels over a rectangle of the window's inside: what the user sees there."""
    ox, oy = origin(win)
    return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, ox + x, oy + y), "rgb:-"],
                          capture_output=True).stdout


def comes_up(title, what):
    w = s.wait_title(title)
    if w:
        focused(w, "%s: %r does not have the keyboard (%r has it)" % (what, title, active_title()))
    return w


# Places in the box (pixels from its inside's top left corner).
MEDIAN, COMBO, LIST_MEDIAN, SPIN_UP, VAR_DROP = (25, 184), (92, 211), (248, 81), (69, 231), (207, 70)
POPUP_AREA, EMPTY = (12, 88, 150, 20), (300, 320)
VAR_POPUP_SECOND, BROWSE, CREATE, CHILD = (37, 103), (380, 269), (380, 299), (277, 140)
HELP, RESET, COPY, OK, SUBMIT = (15, 367), (39, 367), (63, 367), (230, 367), (400, 367)
# Places in the Expression builder 420 pixels wide; what stands right of its
# category tree moves right by as much as the builder is wider (its tree
# widens for its longest category name in the screen's font).
BUILDER_WIDTH, BUILDER_PLUS, BUILDER_ONE, BUILDER_OK = 420, (372, 171), (298, 162), (365, 24)

try:
    if s.main:
        for line in ["set obs 2", "generate price = 1", "generate mpg = 2"]:
            s.command(line)
        act("dialog launch")
        s.command("_dialog show drv")
        box = comes_up(BOX, "the box opened by _dialog show")
    if s.main and box:
        s.shot("opened")
        # The variable field has the keyboard; Alt+T (the text "&Title:")
        # goes to the edit after it; Alt+D checks Detail.
        act("variable lists")
        typed("price")
        act("focus, keys and tabs", 2)
        key("alt+t")
        act("edit fields")
        typed("abc")
        key("alt+d")
        act("radio buttons")
        press(*MEDIAN)
        act("combo boxes", 3)
        press(*COMBO)
        key("Down", "Down", "Return")
        act("list boxes")
        press(*LIST_MEDIAN)
        act("spinners", 2)
        press(*SPIN_UP)
        press(*SPIN_UP)
        # The variable field's drop-down list: a click on mpg adds it.
        act("variable-list popup", 2)
        # The list opens over the fields below the variable field: the
        # picture there changes, and comes back when the list closes.
        below = pixels(box, *POPUP_AREA)
        press(*VAR_DROP)
        if wait_for(lambda: pixels(box, *POPUP_AREA) != below, "the variable list's drop-down did not open", 10):
            s.shot("variable-list")
            click(box, *VAR_POPUP_SECOND)
            # A variable list stays open for more names; a click outside it closes it.
            act("variable-list popup")
            check(pixels(box, *POPUP_AREA) != below, "the variable list's drop-down closed after one name")
            click(box, *EMPTY)
            wait_for(lambda: pixels(box, *POPUP_AREA) == below, "a click outside the drop-down left it open", 10)
        # Browse: the chooser titled by the control; the name typed fills the field.
        act("file and expression controls")
        press(*BROWSE)
        act("file and expression controls", 2)
        if comes_up("^Pick a file$", "Browse"):
            typed("drvkid.dlg")
            key("Return")
            s.gone("^Pick a file$")
        # Create: the Expression builder; typed text and two of its buttons, then OK.
        act("file and expression controls")
        press(*CREATE)
        eb = comes_up("^Expression builder$", "Create")
        if eb:
            act("Expression builder", 4)
            typed("price")
            wider = geometry(eb)[2] - BUILDER_WIDTH
            click(eb, BUILDER_PLUS[0] + wider, BUILDER_PLUS[1])
            click(eb, BUILDER_ONE[0] + wider, BUILDER_ONE[1])
            s.shot("expression-builder")
            click(eb, BUILDER_OK[0] + wider, BUILDER_OK[1])
            s.gone("^Expression builder$")
        # The button's child box comes up with the keyboard; Escape closes
        # it and the box has the keyboard again.
        act("buttons")
        press(*CHILD)
        act("child dialogs", 2)
        kid = comes_up("^Drive child$", "the Child button")
        if kid:
            # A click on the box behind it leaves the child box in front
            # (the main window owns it: it is modal), and the child takes
            # the keyboard again when clicked.
            act("dialog windows")
            click(box, *EMPTY)
            wait_for(lambda: same(active(), box), "a click on the box behind the child box did not reach it", 10)
            check(above(kid, box), "a click on the box behind the child box put that box in front of it")
            s.shot("child-in-front")
            click(kid, 100, 70)
            focused(kid, "the child box clicked does not have the keyboard")
            typed("kid")
            s.shot("child")
            key("Escape")
            s.gone("^Drive child$")
        comes_up(BOX, "after the child box closed")
        # Ctrl+Tab: the second tab, its field typed into.
        act("dialog windows", 2)
        key("ctrl+Tab")
        typed("zz")
        s.shot("second-tab")
        act("standard buttons and targets")
        want = ("global drv price mpg |abc| detail median cb=mode lb=p50 sp=97 fn=%s ex=price+1 other=zz" %
                os.path.join(work, "drvkid.dlg"))
        got = copied().strip()
        check(got == want, "Copy put %r on the clipboard, not %r" % (got, want))
        # Submit runs the command and keeps the box.
        act("running dialog commands")
        press(*SUBMIT)
        s.wait_log(". global drv price mpg |abc| detail median cb=mode")
        check(bool(s.wait_title(BOX, 3)), "Submit closed the box")
        # Help: the help asked for by the box comes up (here a box saying
        # the topic has no entry), and goes with Return.
        act("standard buttons and targets")
        before = set(titles())
        press(*HELP, pause=0)
        new = wait_for(lambda: [t for t in titles() if t not in before], "Help brought nothing up", 15)
        s.shot("help")
        if new:
            key("Return")
            wait_for(lambda: not [t for t in titles() if t not in before], "the help's window stayed up %r" % new, 10)
        # Escape presses Cancel: the box goes and runs nothing (the message
        # over it gave the keyboard back to the box's control that had it).
        act("focus, keys and tabs")
        comes_up(BOX, "after the help's message closed")
        ran = s.log_text().count(". global drv")
        key("Escape")
        wait_for(lambda: not window(BOX), "Escape did not close the box (Cancel)", 10)
        s.command("display 8*8")
        check(s.log_text().count(". global drv") == ran, "Escape (Cancel) ran the box's command")
        # Opened again it shows what OK last sent; Reset brings the
        # defaults back. Then Tab goes from the variable field to the
        # title, and Enter presses OK.
        s.command("_dialog show drv")
        comes_up(BOX, "the box opened again")
        act("standard buttons and targets")
        press(*RESET)
        if comes_up(BOX, "the box after Reset"):
            act("focus, keys and tabs", 4)
            typed("mpg")
            key("Tab")
            typed("t2")
            key("Return")
            wait_for(lambda: not window(BOX), "Enter did not close the box (OK)", 10)
            s.wait_log(". global drv mpg |t2| mean cb=mean lb=mean sp=95 fn= ex= other=")
        # Reset, then OK with no variables: the message says what is missing.
        s.command("_dialog show drv")
        comes_up(BOX, "the box opened a third time")
        act("standard buttons and targets")
        press(*RESET)
        act("running dialog commands")
        press(*OK, pause=0)
        msg = comes_up("^Orvex$", "OK with no variables")
        s.shot("reset-then-ok")
        if msg:
            key("Return")
            s.gone("^Orvex$")
            # The box has the keyboard again: Escape there presses Cancel.
            act("focus, keys and tabs")
            comes_up(BOX, "after the message closed")
            key("Escape")
            wait_for(lambda: not window(BOX), "Escape after the message did not close the box", 10)
        # A box whose OK button's target is cmdwin: OK puts the command into
        # the Command window (read back by Ctrl+C there) and runs nothing.
        act("standard buttons and targets")
        s.command("_dialog show drvcmd")
        if comes_up("^Drive cmdwin$", "the cmdwin box"):
            typed("2")
            key("Return")
            s.gone("^Drive cmdwin$")
            activate(s.main)
            key("ctrl+1", "ctrl+a")
            set_clipboard("-")
            key("ctrl+c")
            wait_for(lambda: clipboard() == "display 40+2",
                     lambda: "the Command window holds %r, not the command of the cmdwin box" % clipboard(), 10)
            key("ctrl+a", "Delete")
            s.command("display 7*11")
            check("\n42\n" not in s.log_text(), "the command of the cmdwin box ran")
        # A user menu item that opens a dialog the program cannot find: the
        # error message says so (its icon is the error's red one).
        act("dialog windows")
        s.command('window menu append item "sysmenu" "Broken box" "DB nosuchbox"')
        choose("alt+u", 3, "Return")
        err = comes_up("^Orvex$", "the Broken box item")
        if err:
            s.shot("launch-failure")
            ox, oy = origin(err)
            raw = subprocess.run(["import", "-window", "root", "-crop", "80x80+%d+%d" % (ox, oy), "-depth", "8",
                                  "rgb:-"], capture_output=True).stdout
            red = sum(1 for i in range(0, len(raw) - 2, 3) if raw[i] > 180 and raw[i + 1] < 90 and raw[i + 2] < 90)
            check(red > 100, "the message of a dialog that cannot be opened is not an error message (%d red pixels)" % red)
            key("Return")
            s.gone("^Orvex$")
finally:
    s.shot("end")
    s.close()
for part in sorted(counts):
    print("%s: %d actions driven" % (part, counts[part]))
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
