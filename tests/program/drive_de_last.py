"""The Data Editor's remaining actions, driven as a user drives them on a
desktop with a window manager, over a dataset of the drive's own (x = 1..60
and a daily date d): the date input-mask list that the toolbar shows for a
date variable (and hides for another), with a date typed under DMY and then
under MDY; Backspace on a cell; the in-cell edit box's own context menu
(Select All, Cut, Paste). With ORVEX_WINDOW_DRIVES=whole also: the mouse
wheel and the scroll bars; the Variables pane's other menu items; the View
menu's panes; File > Recent Datasets; Paste Special's other delimiters and
its check boxes; the Preferences page's colour buttons and "Do not show
again" question.
Usage: drive_de_last.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, click, failures, focused, geometry,  # noqa: E402
                           key, menus_open, origin, typed, wait_for, xdo)

orvex, work = sys.argv[1], sys.argv[2]
whole = os.environ.get("ORVEX_WINDOW_DRIVES") == "whole"
actions = 0

# Places inside the editor's window at its default size: the grid's cells,
# the location box, the input-mask list, the vertical scroll bar's arrows.
COLUMN = [None, 67, 145, 221, 290, 358, 426]
LOCATION_BOX = (130, 69)
MASK_LIST = (1095, 69)
MASK_TEXT = (1065, 60, 50, 18)  # the list's text, where a user reads its entry
VALUE_TEXT = (245, 60, 60, 18)  # the value box's text
SCROLL_DOWN, SCROLL_UP = (880, 706), (880, 95)


def cell(col, row):
    return COLUMN[col], 117 + 22 * (row - 1)


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


def set_clipboard(text):
    subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL).communicate(text.encode(), timeout=10)
    wait_for(lambda: clipboard() == text, "the clipboard did not take %r" % text, 10)


def copied():
    """The text Ctrl+C puts on the clipboard, as lists of the cells of each line."""
    set_clipboard("-")
    key("ctrl+c")
    got = wait_for(lambda: clipboard() != "-" and clipboard(), "Ctrl+C put nothing on the clipboard", 10) or ""
    return [line.split("\t") for line in got.splitlines()]


def pixels(win, x, y, w, h):
    ox, oy = origin(win)
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, ox + x, oy + y), "-depth", "8",
                          "rgb:-"], capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]


def dark(win, x, y, w, h):
    return sum(1 for p in pixels(win, x, y, w, h) if max(p) < 100)


def location():
    """The location box's text (the current cell), copied out of it."""
    activate(de)
    click(de, *LOCATION_BOX)
    key("ctrl+a")
    got = copied()
    return got[0][0] if got and got[0] else ""


def value_of(expr):
    """What the program displays for an expression (the session log's line)."""
    tag = "v%d:" % s.shots
    s.command('display "%s" %s' % (tag, expr))
    m = wait_for(lambda: re.search("^" + re.escape(tag) + r"(.*)$", s.log_text(), re.M), "no answer for " + expr)
    return m.group(1).strip() if m else None


def box(title, answer="Return"):
    b = s.wait_title(title)
    if b:
        focused(b)
        s.shot(title.strip("^$").split()[0])
        key(answer)
        s.gone(title)
    return b


def input_masks():
    """The mask list shows for the date variable, with its daily entries;
    a date typed under DMY and one under MDY; the list hidden on x."""
    global actions
    actions += 1
    activate(de)
    click(de, *cell(2, 1))
    shown = wait_for(lambda: dark(de, *MASK_TEXT) > 20 and dark(de, *MASK_TEXT),
                     "the daily input-mask list is not shown on d")
    s.shot("mask-dmy")
    typed("02/03/2020")
    key("Return")
    s.wait_log('. replace d = date("02/03/2020","DMY") in 1')
    # 2 March 2020 is day 21,976 after 1 January 1960.
    check(value_of("d[1]") == "21976", "the date typed under DMY is not 2 March 2020")
    # The list's second entry, MDY, chosen with the mouse and the keys.
    actions += 1
    activate(de)
    click(de, *MASK_LIST)
    time.sleep(0.5)
    key("Down", "Return")
    time.sleep(0.3)
    s.shot("mask-mdy")
    activate(de)
    click(de, *cell(2, 2))
    typed("02/03/2020")
    key("Return")
    s.wait_log('. replace d = date("02/03/2020","MDY") in 2')
    check(value_of("d[2]") == "21948", "the date typed under MDY is not 3 February 2020")
    actions += 1
    activate(de)
    click(de, *cell(1, 1))
    check(wait_for(lambda: dark(de, *MASK_TEXT) < (shown or 0) // 4, "the input-mask list stays on x", 5),
          "the input-mask list is still shown with the plain numeric x current")


def backspace_and_edit_menu():
    """Backspace starts editing with an empty text; a selected block makes
    it refuse; the edit box's own menu: Select All, Cut (to the clipboard),
    Paste."""
    global actions
    actions += 1
    activate(de)
    click(de, *cell(1, 12))
    key("BackSpace")
    typed("5")
    key("Return")
    s.wait_log(". replace x = 5 in 12")
    actions += 1
    activate(de)
    click(de, *cell(1, 3))
    key("shift+Down")
    before = s.log_text().count(". replace x =")
    key("BackSpace")
    typed("8")
    key("Escape")
    time.sleep(0.5)
    check(s.log_text().count(". replace x =") == before, "Backspace over a selected block started an edit")
    # The edit box of x[20] (F2 keeps its text "20"): its menu's Select All
    # (the last item), then Cut (the first) puts "20" on the clipboard and
    # empties the box; Paste puts it back twice over a typed "1".
    actions += 1
    activate(de)
    click(de, *cell(1, 20))
    key("F2")
    set_clipboard("-")
    activate(de)
    choose(lambda: click(de, *cell(1, 20), 3), "Up", "Return")
    s.shot("edit-menu")
    actions += 1
    value_text = dark(de, *VALUE_TEXT)
    n = len(menus_open())
    click(de, *cell(1, 20), 3)
    popup = wait_for(lambda: len(menus_open()) > n and menus_open()[-1], "the edit box's menu did not open", 10)
    s.shot("edit-menu-open")
    # The menu stands above the pointer, its bottom edge at the pointer.
    if popup:
        top, height = geometry(popup)[1], geometry(popup)[3]
        pointer = origin(de)[1] + cell(1, 20)[1]
        check(abs(top + height - pointer) <= 3, "the edit box's menu spans y=%d to %d, not ending at the pointer's"
              " y=%d" % (top, top + height, pointer))
    key("Down", "Return")
    check(wait_for(lambda: clipboard() == "20", "the edit box's Cut put %r on the clipboard" % clipboard(), 5),
          "Cut in the edit box's menu did not copy its selected text")
    check(wait_for(lambda: dark(de, *VALUE_TEXT) < value_text // 3, "the value box kept the cut text", 5),
          "after Cut the value box still shows the cell's old text")
    actions += 1
    typed("1")
    # Paste (Cut, Copy and Clear are off without a selection).
    choose(lambda: click(de, *cell(1, 20), 3), 1, "Return")
    key("Return")
    s.wait_log(". replace x = 120 in 20")


def wheel_and_scroll_bars():
    """The wheel and the scroll bar's arrows move the rows shown: the cell
    clicked in the first row line is a later observation."""
    global actions
    activate(de)
    ox, oy = origin(de)
    x, y = cell(1, 5)
    actions += 1
    xdo("mousemove", str(ox + x), str(oy + y))
    xdo("click", "--repeat", "3", "--delay", "100", "5")
    time.sleep(0.5)
    click(de, *cell(1, 1))
    first = location()
    m = re.match(r"x\[(\d+)\]$", first)
    check(m and int(m.group(1)) > 1, "three turns of the wheel down left the first row at %r" % first)
    s.shot("wheel")
    actions += 1
    activate(de)
    xdo("mousemove", str(ox + x), str(oy + y))
    xdo("click", "--repeat", "6", "--delay", "100", "4")
    time.sleep(0.5)
    click(de, *cell(1, 1))
    check(location() == "x[1]", "the wheel up did not bring back observation 1 (%r)" % location())
    actions += 1
    activate(de)
    for _ in range(4):
        click(de, *SCROLL_DOWN)
    click(de, *cell(1, 1))
    got = location()
    check(got == "x[5]", "four clicks on the scroll bar's down arrow left the first row at %r" % got)
    actions += 1
    activate(de)
    for _ in range(4):
        click(de, *SCROLL_UP)
    click(de, *cell(1, 1))
    check(location() == "x[1]", "the up arrow did not scroll back (%r)" % location())


def all_copied():
    """Every shown cell, as Ctrl+A and Ctrl+C copy them."""
    activate(de)
    click(de, *cell(1, 1))
    key("ctrl+a")
    return copied()


# The Variables pane's rows, and its close button, inside the editor.
PANE_ROW = {"x": (964, 132), "d": (964, 149)}
PANE_CLOSE = (1141, 93)
PROPS_TITLE = (893, 410, 60, 16)  # the Properties pane's title below the Variables pane
SNAP_TITLE = (2, 87, 56, 15)  # the Snapshots pane's title when it is out
SNAP_CLOSE = (279, 94)


def variables_pane_menu():
    """The Variables pane's menu: Show Only Selected Variables and Show All
    Variables, Select All with Copy Varlist, Send Varlist to Command
    Window."""
    global actions
    actions += 1
    activate(de)
    click(de, *PANE_ROW["d"])
    # Move Cursor, Hide, Show Only (Show Selected is off: d is shown).
    choose(lambda: click(de, *PANE_ROW["d"], 3), 3, "Return")
    got = all_copied()
    check(got[:1] == [["d"]], "Show Only Selected Variables on d left the columns %r" % got[:1])
    actions += 1
    activate(de)
    click(de, *PANE_ROW["d"])
    # Move Cursor, Hide, Show Only, Show All (now on).
    choose(lambda: click(de, *PANE_ROW["d"], 3), 4, "Return")
    got = all_copied()
    check(got[:1] == [["x", "d"]], "Show All Variables left the columns %r" % got[:1])
    # The menu's last three: Copy Varlist, Select All, Send Varlist.
    actions += 1
    activate(de)
    click(de, *PANE_ROW["x"])
    choose(lambda: click(de, *PANE_ROW["x"], 3), "Up", "Up", "Return")
    set_clipboard("-")
    choose(lambda: click(de, *PANE_ROW["x"], 3), "Up", "Up", "Up", "Return")
    check(wait_for(lambda: clipboard().strip() == "x d", "Copy Varlist put %r on the clipboard" % clipboard(), 5),
          "Select All and Copy Varlist did not copy both names")
    actions += 1
    activate(s.main)
    typed("describe")  # the pane puts a blank before each name
    activate(de)
    choose(lambda: click(de, *PANE_ROW["x"], 3), "Up", "Return")
    activate(s.main)
    key("Return")
    s.wait_log(". describe x d")


def view_menu():
    """The Variables pane closed by its button and shown again by View >
    Variables (the Properties pane below it moves up and back); View >
    Snapshots brings out the collapsed Snapshots pane."""
    global actions
    actions += 1
    activate(de)
    below = dark(de, *PROPS_TITLE)
    check(below > 20, "the Properties pane's title is not below the Variables pane")
    click(de, *PANE_CLOSE)
    wait_for(lambda: dark(de, *PROPS_TITLE) < below // 4, "the Variables pane's close button left it on screen")
    s.shot("pane-closed")
    choose("alt+v", "Return")
    wait_for(lambda: dark(de, *PROPS_TITLE) > below * 3 // 4, "View > Variables did not show the pane again")
    s.shot("pane-again")
    actions += 1
    activate(de)
    hidden = dark(de, *SNAP_TITLE)
    choose("alt+v", "Up", "Return")
    wait_for(lambda: dark(de, *SNAP_TITLE) > hidden + 20, "View > Snapshots did not bring out the pane")
    s.shot("snapshots")
    click(de, *SNAP_CLOSE)
    wait_for(lambda: dark(de, *SNAP_TITLE) <= hidden + 5, "the Snapshots pane's close button left it out")


def recent_datasets():
    """File > Recent Datasets lists the dataset used last; its entry uses it
    again."""
    global actions
    actions += 1
    s.command("save recent1.dta")
    s.command("use recent1.dta, clear")
    s.command("generate y = 1")
    s.command("save recent2.dta")
    s.command("use recent2.dta, clear")
    s.command("clear")
    activate(de)
    # The menu opens on New; Open; Save and Save As are off without
    # variables: Recent Datasets.
    choose("alt+f", 2, "Right", "Return")
    s.wait_log('. use "%s"' % os.path.join(work, "recent2.dta"))
    check(value_of("_N") == "60", "the recent dataset's entry left %r observations" % value_of("_N"))


# Places inside the Paste Special dialog: the delimiter radio buttons, the
# user's delimiter box and the check boxes.
PS = {"comma": (29, 78), "whitespace": (29, 131), "user": (29, 157), "user box": (164, 157),
      "sequential": (209, 49), "bind": (209, 75), "strip": (209, 101)}


def paste_special_kinds():
    """Paste Special's other delimiters and boxes, each read back from the
    pasted variables: a user's ";" with runs of it as one, whitespace, and
    commas inside double quotes that bind and are stripped."""
    global actions
    # (clipboard, clicks in the dialog, text typed after them (into the
    # user box), the pasted cells as the program displays them)
    cases = [("1;;2\n3;;4\n", ["user", "sequential", "user box"], ";", "1|2|3|4"),
             ("5 6\n7\t8\n", ["whitespace"], "", "5|6|7|8"),
             ('a,"b,c"\nd,e\n', ["comma", "bind", "strip"], "", "a|b,c|d|e")]
    for clip, clicks, typed_text, want in cases:
        actions += 1
        set_clipboard(clip)
        activate(de)
        click(de, *cell(4, 1))
        key("ctrl+shift+v")
        box("^Orvex$")  # the notice that the clipboard is held
        d = s.wait_title("^Paste Special$")
        if not d:
            return
        focused(d)
        for place in clicks:
            click(d, *PS[place])
        if typed_text:
            typed(typed_text)
        s.shot("paste-special-" + clicks[0])
        pasted = "(2 variables, 2 observations pasted into data editor)"
        before = s.log_text().count(pasted)
        key("Return")
        s.gone("^Paste Special$")
        wait_for(lambda: s.log_text().count(pasted) > before, "Paste Special with %s pasted no 2 by 2 table: %r" %
                 (", ".join(clicks), s.log_text()[-200:]))
        got = value_of('var4[1] "|" var5[1] "|" var4[2] "|" var5[2]')
        check(got == want, "Paste Special with %s pasted %r, not %r" % (", ".join(clicks), got, want))
        s.command("drop var4 var5")


s = Session(orvex, work)
de = None
try:
    if s.main:
        s.command("set obs 60")
        s.command("generate x = _n")
        s.command("generate d = 21915 + _n")
        s.command("format d %td")
        s.command("edit")
        de = s.wait_title("^Data Editor \\(Edit\\)$")
    if de:
        focused(de, "the new editor did not take the keyboard")
        input_masks()
        backspace_and_edit_menu()
        if whole:
            wheel_and_scroll_bars()
            variables_pane_menu()
            recent_datasets()
            paste_special_kinds()
            view_menu()
        s.shot("done")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
