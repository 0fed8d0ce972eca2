"""The main window driven as a user drives it, on a desktop with a window
manager, in one long session: Save and Save As (grayed with no variables),
the Ctrl+number keys that put the keyboard into a pane (read back through
what Ctrl+C copies there), Escape in the unlocked Properties pane, Find in
the Results, Paste into the Command window, the Log submenu's Suspend and
Resume, the File menu's Change Working Directory, Do, View and Filename
dialogs, Open over changed data, the Window menu's items, the toolbar's
buttons, a pane caption's Filter Bar menu, Help > About, a menu left by
Escape from its submenu (the keyboard back in the Command window), the bar
given the keyboard by Alt alone (its title marked), Log > Translate refusing a line width (the keyboard in the width
for the correction), the User menu's empty submenus, a menu command put on
the toolbar with Customize, the close of the main window over changed data
cancelled at the data's question (a saved do-file's editor stays open), and
the close of the main window while a Vima block is open. A second session, under a stand-in session manager, then
refuses a log-out (the box tells the user to exit Orvex first, the manager
hears the shut-down cancelled, the next line typed runs), finds the toolbar
as it was kept, floats the Results window for the first time (its title bar
on the screen, where the Results stood) and docks it again (the next line
typed still runs). Each effect is read from the log of what ran, the clipboard, the
files written, the windows' titles and pictures of the screen; a picture of
the screen is taken at the main steps.
Usage: drive_mainwindow.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (MAIN_TITLE, Session, above, activate, active_title, check, choose, click, failures,  # noqa: E402
                           focused, frame_top, geometry, key, menus_open, origin, title_of, titles, typed, wait_for,
                           window, xdo)

orvex, work = sys.argv[1], sys.argv[2]
os.makedirs(os.path.join(work, "sub"), exist_ok=True)
with open(os.path.join(work, "sixes.do"), "w") as f:
    f.write("display 6*111\n")
with open(os.path.join(work, "notes.txt"), "w") as f:
    f.write("a text file\n")

s = Session(orvex, work)
counts = {}


def act(part, n=1):
    """Counts the user actions driven, by the main window's part they belong to."""
    counts[part] = counts.get(part, 0) + n


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


def set_clipboard(text):
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text, text=True)


def copies(what, expected, seconds=10):
    """Ctrl+C where the keyboard is, and the clipboard then holds the text."""
    set_clipboard("-")
    key("ctrl+c")
    return check(wait_for(lambda: expected in clipboard(), "%s: the clipboard holds %r" % (what, clipboard()),
                          seconds), "%s: Ctrl+C did not copy %r" % (what, expected))


def runs_in_command_window(line, result, what):
    """Types the line where the keyboard is (no activation): it must be the
    Command window, so the line runs."""
    typed(line)
    key("Return")
    return s.wait_log(result) or check(False, what)


def dialog(title, text=None, close="Return"):
    """A file dialog with that title comes up with the keyboard; the text is
    typed into its name field and the dialog closed with the key."""
    w = s.wait_title(title)
    if not w:
        return None
    focused(w, "%r does not have the keyboard (%r has it)" % (title, active_title()))
    if text is not None:
        typed(text)
    key(close)
    s.gone(title)
    return w


def toolbar(x):
    """A click on the toolbar's button at that distance from the main window's left edge."""
    activate(s.main)
    click(s.main, x, 34)
    # The pointer leaves the bar, so that no tooltip stays up.
    xdo("mousemove", "--window", s.main, "600", "400")


def caption_menu_item():
    """A right click on the Review pane's caption and a click on the one
    item of its menu."""
    click(s.main, 25, 62, 3)
    if wait_for(lambda: menus_open(), "the Review caption's menu did not open", 10):
        time.sleep(0.3)
        click(s.main, 60, 72)
        wait_for(lambda: not menus_open(), "the Review caption's menu stayed open", 10)


def pixels(win, x, y, w, h):
    """The colours of a rectangle inside the window, read from a picture of the screen."""
    ox, oy = origin(win)
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, ox + x, oy + y), "-depth", "8",
                          "rgb:-"], capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]


# The colour a chosen menu title, a selected row, is drawn in.
HIGHLIGHT = (48, 140, 198)


def bar_marked():
    """Whether one of the main window's menu bar titles is drawn as chosen."""
    return pixels(s.main, 0, 0, 520, 22).count(HIGHLIGHT) > 100


def selected_row(win, x, y, w, h):
    """The y (inside the window) of the middle of the selected row in that
    rectangle, None when no row is drawn selected."""
    px = pixels(win, x, y, w, h)
    rows = [r for r in range(h) if px[r * w:(r + 1) * w].count(HIGHLIGHT) > w // 3]
    return y + (rows[0] + rows[-1]) // 2 if rows else None


def drag(win, x0, y0, x1, y1):
    """A drag with the left button from (x0, y0) to (x1, y1) inside the window,
    in steps, as a hand moves the mouse."""
    xdo("mousemove", "--window", win, str(x0), str(y0))
    xdo("mousedown", "1")
    for k in range(1, 11):
        xdo("mousemove", "--window", win, str(x0 + (x1 - x0) * k // 10), str(y0 + (y1 - y0) * k // 10))
        time.sleep(0.05)
    xdo("mouseup", "1")


more_actions = 0  # the actions driven that are not counted by part above


# The toolbar's buttons (distance from the window's left edge, in pixels).
TB_LOG, TB_PRINT, TB_DOEDIT, TB_EDIT, TB_BROWSE, TB_VARMANAGE = 106, 75, 212, 257, 282, 313

try:
    if s.main:
        # Save and Save As are grayed while there is no variable: Ctrl+S opens nothing.
        act("menu bar and accelerators", 2)
        activate(s.main)
        key("ctrl+s")
        key("shift+ctrl+s")
        s.command("display 2+3")
        s.wait_log("5")
        check(not [t for t in titles() if t.startswith("Save")], "Save with no variables opened %r" % titles())

        for line in ["set obs 3", "generate v = _n", "generate w = 2*_n"]:
            s.command(line)
        # Ctrl+S: the Save dialog, a name typed; the data are saved.
        act("menu bar and accelerators")
        activate(s.main)
        key("ctrl+s")
        act("File and Log dialogs")
        dialog("^Save Orvex Data File$", "saved1")
        s.wait_log("saved1.dta saved")
        check(os.path.exists(os.path.join(work, "saved1.dta")), "Save did not write saved1.dta")
        # Shift+Ctrl+S: Save As, cancelled.
        act("menu bar and accelerators", 2)
        activate(s.main)
        key("shift+ctrl+s")
        dialog("^Save Orvex Data File$", close="Escape")
        s.shot("saved")
        # notify: its text in the title bar until a key is pressed (q: Break);
        # at the next prompt the title names the dataset again.
        act("command line", 2)
        s.command('notify "Look here"', wait=False)
        wait_for(lambda: title_of(s.main) == "Look here", lambda: "notify put %r in the title" % title_of(s.main), 10)
        key("q")
        s.wait_log("r(1);")
        act("keystroke queue and Break")
        wait_for(lambda: title_of(s.main).endswith("saved1.dta"),
                 lambda: "after notify the title is %r, without the dataset's name" % title_of(s.main), 10)
        # The prompt coming back while the main window is minimised asks for
        # attention in the title until the user restores the window; a notify
        # waiting in the title of the minimised window ends when the user
        # restores it. (The log has the do-files' lines once the prompt is back.)
        act("command line", 2)
        with open(os.path.join(work, "minimise.do"), "w") as f:
            f.write('window manage minimize\ndisplay "mini" "mised"\n')
        with open(os.path.join(work, "notifymin.do"), "w") as f:
            f.write('window manage minimize\nnotify "Look again"\ndisplay "after" "notify"\n')
        s.command("do minimise.do", wait=False)
        wait_for(lambda: title_of(s.main) == "Orvex needs attention",
                 lambda: "the prompt back while minimised, the title is %r" % title_of(s.main), 15)
        s.wait_log("minimised")
        s.shot("attention")
        activate(s.main)
        wait_for(lambda: title_of(s.main).endswith("saved1.dta"),
                 lambda: "restored at the prompt, the title is %r" % title_of(s.main), 10)
        s.command("do notifymin.do", wait=False)
        wait_for(lambda: title_of(s.main) == "Look again",
                 lambda: "notify while minimised put %r in the title" % title_of(s.main), 15)
        activate(s.main)
        s.wait_log("afternotify")
        act("keystroke queue and Break")
        wait_for(lambda: title_of(s.main).endswith("saved1.dta"),
                 lambda: "after the restored notify the title is %r" % title_of(s.main), 10)
        # A temporary copy saved is not offered in Recent Datasets (read from
        # the preference file after the session).
        act("toolbar and recent files")
        s.command("save copy.tmp")
        s.command('save "%s", replace' % os.path.join(work, "saved1.dta"))

        # The Ctrl+number keys put the keyboard into their pane: Ctrl+3 the
        # Review (its selected line, the last command, is copied), Ctrl+4
        # the Variables (Down selects the second one), Ctrl+2 the Results
        # (Ctrl+A selects all of it), Ctrl+1 the Command window.
        activate(s.main)
        act("menu bar and accelerators", 2)
        key("ctrl+3")
        copies("the Review pane", 'save "')
        act("menu bar and accelerators", 3)
        key("ctrl+4", "Down")
        copies("the Variables pane", "w")
        act("menu bar and accelerators", 3)
        key("ctrl+2", "ctrl+a")
        copies("the Results window", ". generate v = _n")
        act("menu bar and accelerators", 2)
        key("ctrl+1")
        runs_in_command_window("display 3*7", "21", "Ctrl+1 did not put the keyboard into the Command window")

        # Ctrl+5, the Properties pane unlocked with its Lock/Unlock button:
        # Escape there gives the keyboard back to the Command window.
        act("main frame and panes", 3)
        key("ctrl+5")
        s.shot("properties")
        # The Lock/Unlock button: the first of the Properties pane's toolbar,
        # below its caption at the window's right edge.
        g = xdo("getwindowgeometry", "--shell", s.main)
        width = int(dict(x.split("=", 1) for x in g.split() if "=" in x).get("WIDTH", "0"))
        click(s.main, width - 183, 329)
        key("Escape")
        runs_in_command_window("display 4*7", "28", "Escape in the unlocked Properties pane kept the keyboard")
        click(s.main, width - 183, 329)

        # Edit > Find (Ctrl+F): the text typed is found in the Results and
        # selected there; F3 finds it again; Escape closes the bar.
        s.command("display 4321+1")
        s.wait_log("4322")
        act("menu bar and accelerators", 4)
        activate(s.main)
        key("ctrl+f")
        time.sleep(0.5)
        typed("4322")
        key("Return", "F3", "Escape")
        s.shot("found")
        act("menu bar and accelerators", 1)
        key("ctrl+2")
        copies("Find in the Results", "4322")
        # Paste (Ctrl+V) into the Command window.
        act("menu bar and accelerators", 2)
        set_clipboard("display 7*8")
        key("ctrl+1", "ctrl+v", "Return")
        s.wait_log("56")

        # File > Log > Suspend, then Resume: what runs between is not in the log.
        act("menu bar and accelerators", 2)
        choose("alt+f", "l", "s")
        s.wait_log("log:  ")
        s.command("display 9*9", wait=False)
        time.sleep(1)
        act("menu bar and accelerators", 2)
        choose("alt+f", "l", "r")
        s.command("display 9*11")
        check("81" not in s.log_text().split("\n"), "a line run while the log was suspended is in the log")
        # Ctrl+L, the Log button's key, asks what to do with the open log.
        act("menu bar and accelerators")
        activate(s.main)
        key("ctrl+l")
        act("File and Log dialogs")
        dialog("^Orvex Log Options$", close="Escape")
        # The toolbar's Log button asks the same.
        act("toolbar and recent files")
        toolbar(TB_LOG)
        dialog("^Orvex Log Options$", close="Escape")

        # File > Change Working Directory: the folder typed becomes the working
        # one. (Its name in the folder the dialog shows, the working one: a
        # whole path typed fast through folders whose neighbours the
        # dialog's completion offers can be taken as the folder above.)
        act("menu bar and accelerators")
        choose("alt+f", "w")
        act("File and Log dialogs", 2)
        dialog("^Change Working Directory$", "sub")
        s.wait_log('cd "%s"' % os.path.join(work, "sub"))
        s.command('cd "%s"' % work)
        # File > Do: the do-file chosen runs.
        act("menu bar and accelerators")
        choose("alt+f", "d")
        act("File and Log dialogs", 2)
        dialog("^Select Batch File to Do$", "sixes.do")
        s.wait_log("666")
        # File > View: the file chosen shows in a Viewer.
        act("menu bar and accelerators")
        choose("alt+f", "v")
        act("File and Log dialogs", 2)
        dialog("^Choose File to View$", "notes.txt")
        viewer = s.wait_title("notes\\.txt")
        if viewer:
            activate(viewer)
            key("ctrl+w")
            s.gone("notes\\.txt")
        # File > Filename: the name chosen is typed quoted into the Command window.
        s.command("global picked", wait=False)
        act("menu bar and accelerators")
        activate(s.main)
        typed("display ")
        choose("alt+f", "f")
        act("File and Log dialogs", 2)
        dialog("^Choose File Name$", "notes.txt")
        activate(s.main)
        act("File and Log dialogs")
        key("Return")
        s.wait_log("notes.txt")
        # File > Open over changed data: the warning, answered No.
        s.command("replace v = 9 in 1")
        act("menu bar and accelerators")
        activate(s.main)
        key("ctrl+o")
        act("File and Log dialogs")
        w = s.wait_title("^Warning$")
        if w:
            focused(w)
            s.shot("open-warning")
            key("Escape")
            s.gone("^Warning$")
        s.command("display 5*9")
        check(not [t for t in titles() if t == "Open"], "No to the warning still opened the Open dialog")

        # Ctrl+8, the Window menu's Data Editor, opens it to edit; the
        # toolbar's Data Editor (Edit) and (Browse) switch it; the toolbar's
        # Do-file Editor and the Window menu's Variables Manager open theirs.
        act("menu bar and accelerators")
        activate(s.main)
        key("ctrl+8")
        s.wait_title("^Data Editor \\(Edit\\)$")
        # Its mode changed from the toolbar asks first; Return says yes.
        for button, mode in ((TB_BROWSE, "Browse"), (TB_EDIT, "Edit")):
            act("toolbar and recent files")
            toolbar(button)
            act("toolbar and recent files")
            dialog("^Request to Change Mode$")
            s.wait_title("^Data Editor \\(%s\\)$" % mode)
        act("toolbar and recent files")
        toolbar(TB_DOEDIT)
        s.wait_title("^Do-file Editor - ")
        act("menu bar and accelerators", 2)
        activate(s.main)
        choose("alt+w", "m")
        s.wait_title("^Variables Manager$")
        act("toolbar and recent files")
        toolbar(TB_PRINT)
        wait_for(lambda: menus_open(), "the Print button's list did not open", 10)
        s.shot("tools-and-print-list")
        key("Escape")
        wait_for(lambda: not menus_open(), "the Print list stayed open", 10)

        # A right click on the Review pane's caption offers Filter Bar: the
        # bar comes up with the keyboard, so a typed line does not run.
        act("main frame and panes", 3)
        activate(s.main)
        caption_menu_item()
        typed("display 5*5")
        key("Return")
        s.shot("filter-bar")
        act("main frame and panes", 2)
        caption_menu_item()
        s.command("display 6*6")
        check("\n25\n" not in s.log_text(), "the line typed into the filter bar ran")
        # The Review pane dragged by its caption out of the main window: with
        # the default settings docked panes may not be undocked, so it docks
        # back when the button is let go.
        act("main frame and panes", 2)
        xdo("mousemove", "--window", s.main, "60", "62")
        xdo("mousedown", "1")
        for k in range(1, 11):
            xdo("mousemove", "--window", s.main, str(60 + 36 * k), str(62 + 32 * k))
            time.sleep(0.05)
        # While it moves the pane is a window of its own.
        s.wait_title("^Review$")
        s.shot("review-dragged")
        xdo("mouseup", "1")
        wait_for(lambda: not window("^Review$"), "the Review pane dragged out of the main window stays floating", 10)

        # Help > About, closed with Escape.
        act("menu bar and accelerators")
        choose("alt+h", "a")
        act("menu commands")
        dialog("^About Orvex$", close="Escape")

        # Window > Graph, then Escape twice: the submenu and the menu close,
        # and the keyboard is the Command window's again, so the next line
        # runs. Alt alone gives the bar the keyboard and shows it, its title
        # drawn chosen; Escape leaves the bar, and the next line runs.
        more_actions += 4
        activate(s.main)
        n = len(menus_open())
        key("alt+w")
        wait_for(lambda: len(menus_open()) > n, "the Window menu did not open", 10)
        key("g")
        wait_for(lambda: len(menus_open()) > n + 1, "the Graph submenu did not open", 10)
        key("Escape")
        wait_for(lambda: len(menus_open()) == n + 1, "Escape did not close the Graph submenu", 10)
        key("Escape")
        wait_for(lambda: not menus_open(), "Escape did not close the Window menu", 10)
        check(not bar_marked(), "the menu bar kept the keyboard after Escape closed its last menu")
        runs_in_command_window("display 19*23", "\n437\n", "after Escape out of Window > Graph the typed line did not run")
        key("alt")
        check(wait_for(bar_marked, "the menu bar shows no mark while it has the keyboard", 10),
              "the menu bar has the keyboard with no mark")
        s.shot("bar-marked")
        key("Escape")
        wait_for(lambda: not bar_marked(), "the menu bar stayed marked after Escape", 10)
        runs_in_command_window("display 8*8", "64", "after the menu bar's Escape the typed line did not run")

        # File > Log > Translate: a line width out of range is refused with a
        # box; once it is closed the keyboard is in the width, its text
        # selected, so the width typed replaces it and Translate runs.
        more_actions += 3
        choose("alt+f", "l", "t")
        tr = s.wait_title("^Translate File$")
        if tr:
            focused(tr)
            typed("in.qmrk")
            key("Tab")
            typed("out.log")
            key("Tab", "ctrl+a")
            typed("300")
            key("Return")
            b = s.wait_title("^Orvex$")
            if b:
                focused(b)
                s.shot("translate-width")
                key("Return")
                s.gone("^Orvex$")
            focused(tr, "the Translate dialog did not get the keyboard back (%r has it)" % active_title())
            typed("79")
            key("Return")
            s.wait_log('translate "in.qmrk" "out.log", replace linesize(79) translator(qmrk2log)')
            s.gone("^Translate File$")

        # User > Data: an empty submenu is grayed, so its key opens nothing;
        # given an item, the same keys open it.
        more_actions += 3
        activate(s.main)
        n = len(menus_open())
        key("alt+u")
        wait_for(lambda: len(menus_open()) > n, "the User menu did not open", 10)
        s.shot("user-data-grayed")
        key("d")
        time.sleep(1.5)
        check(len(menus_open()) == n + 1, "the User menu's empty Data submenu opened (it is not grayed)")
        for k in range(2):
            key("Escape")
        wait_for(lambda: not menus_open() and not bar_marked(), "the User menu stayed open", 10)
        s.command('window menu append item "qvUserData" "Mine" "display 1"')
        activate(s.main)
        key("alt+u")
        wait_for(lambda: len(menus_open()) > n, "the User menu did not open again", 10)
        key("d")
        wait_for(lambda: len(menus_open()) > n + 1, "User > Data with an item did not open", 10)
        s.shot("user-data-item")
        for k in range(3):
            key("Escape")
        wait_for(lambda: not menus_open() and not bar_marked(), "the User menu stayed open", 10)

        # Customize (the toolbar's context menu): File > Change Working
        # Directory dragged from the Commands page onto the first button of
        # the bar's list beside it, then OK: the bar's first button is that
        # command.
        more_actions += 4
        activate(s.main)
        choose(lambda: click(s.main, 600, 34, 3), "Up", "Return")
        cu = s.wait_title("^Customize$")
        if cu:
            focused(cu)
            key("Home", "Right")
            for k in range(7):
                key("Down")
            y = wait_for(lambda: selected_row(cu, 15, 30, 240, 225), "no command is selected in Customize", 10)
            s.shot("customize")
            if y:
                drag(cu, 100, y, 450, 42)
            s.shot("customize-dropped")
            key("Return")
            s.gone("^Customize$")
            # The menu bar is built again; without a menu-definition file its
            # library menus stay empty and no box comes up (one would hold the
            # keyboard, and the toolbar's button below would not answer).
            check(not window("^Orvex$"), "a box came up after Customize")
        toolbar(40)
        dialog("^Change Working Directory$", close="Escape")

        # The main window's close over changed data while a saved do-file is
        # open in the Do-file Editor: Cancel at the data's question keeps
        # the program and the editor's window; the editor then closes by
        # itself without a question.
        more_actions += 3
        s.command("generate byte closing = 1")
        s.command("doedit sixes.do")
        ed = s.wait_title("^Do-file Editor - sixes\\.do$")
        activate(s.main)
        key("alt+F4")
        q = s.wait_title("^Exit Orvex$")
        if q:
            focused(q, "the data's question does not have the keyboard (%r has it)" % active_title())
            s.shot("exit-data-question")
            key("Escape")
            s.gone("^Exit Orvex$")
        check(window("^Do-file Editor - sixes\\.do$"), "Cancel at the data's question left the saved do-file's "
              "editor closed: %r" % titles())
        if ed:
            activate(ed)
            key("alt+F4")
            s.gone("^Do-file Editor - sixes\\.do$")

        # The main window's close while a Vima block is open: the block ends
        # and the program exits.
        s.command("clear")
        more_actions += 2
        s.command("vima")
        s.wait_log("vima (type end to exit)")
        act("window lists and closing")
        activate(s.main)
        key("alt+F4")
        try:
            s.p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            check(False, "the main window's close with a Vima block open left the program running (%r)" % titles())
finally:
    s.shot("end")
    s.close()

# The recent datasets kept at the end of the session: the saved dataset, not
# the temporary copy.
prefs = ""
try:
    with open(os.path.join(work, "config", "orvex", "orvex12.prefs")) as f:
        prefs = f.read()
except OSError:
    pass
recent = prefs.split("[Recent_Files]")[-1].split("\n[")[0] if "[Recent_Files]" in prefs else ""
check("saved1.dta" in recent and "copy.tmp" not in recent, "the recent datasets kept are %r" % recent)


def session_manager():
    """A session manager of the session protocol for the second session
    (tests/fakelibs/fake_session_manager.c): its process, the file of the
    answers its clients give and the file that makes it ask them to save
    themselves for a log-out."""
    answers, ask = os.path.join(work, "session.log"), os.path.join(work, "session.ask")
    program = os.path.join(os.path.dirname(os.path.abspath(orvex)), "tests", "fakesm", "fake_session_manager")
    if not os.access(program, os.X_OK):
        check(False, "no stand-in session manager at %s" % program)
        return None, answers, ask
    p = subprocess.Popen([program, answers, ask], stdout=subprocess.PIPE, text=True)
    line = p.stdout.readline().strip()
    if not line.startswith("SESSION_MANAGER="):
        check(False, "the session manager gave no address: %r" % line)
        p.kill()
        return None, answers, ask
    os.environ["SESSION_MANAGER"] = line.split("=", 1)[1]
    return p, answers, ask


def answered(path):
    try:
        with open(path) as f:
            return f.read().split("\n")
    except OSError:
        return []


# A second session in the same folder, under a session manager: the toolbar
# as Customize left it, the Results window floated for the first time and
# docked again, and a log-out refused.
if not failures:
    os.rename(os.path.join(work, "drive.log"), os.path.join(work, "drive-first.log"))
    shots = s.shots
    manager, answers, ask = session_manager()
    s = Session(orvex, work)
    os.environ.pop("SESSION_MANAGER", None)
    s.shots = shots
    try:
        if s.main and manager:
            # A log-out asked for while Orvex runs is refused: the user is
            # told to exit Orvex first, and the session manager hears that
            # the shut-down is cancelled.
            more_actions += 2
            # (The program joins the session before its window shows.)
            check("registered" in answered(answers), "the program did not join the session: %r" % answered(answers))
            open(ask, "w").close()
            box = s.wait_title("^Orvex$")
            if box:
                focused(box, "the log-out's box does not have the keyboard (%r has it)" % active_title())
                s.shot("log-out-refused")
                key("Return")
                s.gone("^Orvex$")
            check(wait_for(lambda: "shutdown-cancelled" in answered(answers),
                           "the log-out was not cancelled: %r" % answered(answers), 20), "log-out")
            check("interact-done 1" in answered(answers), "the program did not cancel the shut-down when it "
                  "answered: %r" % answered(answers))
            check(bool(window(MAIN_TITLE)), "the main window is gone after the refused log-out")
            activate(s.main)
            runs_in_command_window("display 6*8", "48", "after the refused log-out the typed line did not run")
        if s.main:
            more_actions += 1
            toolbar(40)
            dialog("^Change Working Directory$", close="Escape")
            more_actions += 2
            s.command("set floatresults on")
            r = s.wait_title("^Results$")
            if r:
                s.shot("results-floating")
                mx, my, mw, mh = geometry(s.main)
                rx, ry = origin(r)
                check(frame_top(r) >= 0,
                      "the floating Results window's title bar lies above the screen (%d)" % frame_top(r))
                check(mx < rx < mx + mw and my < ry < my + mh, "the floating Results window is at %r, not where the "
                      "Results stood in the main window %r" % ((rx, ry), (mx, my, mw, mh)))
                # The main window owns it: a click on the main window's
                # Review pane (left of the Results) keeps it above.
                click(s.main, 40, mh // 2)
                wait_for(lambda: active_title() == title_of(s.main), "the click did not activate the main window", 10)
                wait_for(lambda: above(r, s.main), "the main window clicked covers the floating Results window", 10)
            s.command("set floatresults off")
            s.gone("^Results$")
            runs_in_command_window("display 6*7", "42", "after the Results docked again the typed line did not run")
            s.shot("results-docked")
            activate(s.main)
            key("alt+F4")
            try:
                s.p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                check(False, "the second session did not end at the main window's close (%r)" % titles())
    finally:
        s.shot("end-second")
        s.close()
        if manager:
            manager.kill()
            manager.wait()
for part in sorted(counts):
    print("%s: %d actions driven" % (part, counts[part]))
print("other actions driven: %d" % more_actions)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
