"""The Data Editor's actions that the other drives leave out, and the Import
Excel dialog that fills it, driven as a user drives them on a desktop with a
window manager. Import Excel: a path typed into its "Excel file" box, the
worksheet it lists, a range typed into its "Cell range" box and the preview
that follows (the preview label read from a picture), the "Edit cell range"
dialog (a refused range, Reset, OK) and OK, whose import puts the sheet's
data in memory. Then, in the editor: the grid's keys (Tab, Shift+Tab, Home,
End, Ctrl with the arrows, Page Up, Shift with the arrows) and clicks on a
column header, a row header and the corner box, each read back by Ctrl+C; a
value typed after F2, one dropped by Escape, Delete, a text typed into a
string variable and into an empty column, the "Type mismatch" box; the
value box; the status bar's filter pane and Tools > Show Entire Dataset
while a filter is on; Ctrl+V of a block and Paste Special's OK
with a comma-separated clipboard; a failing command from the editor's
Replace dialog and the Data Editor Error box. With ORVEX_WINDOW_DRIVES=whole
also: keep and drop from the context menu, the Variables pane, the Filter
dialog's By observation # and Remove Filter, Paste Special's first-row
names and its missing delimiter, the font chooser, a double click on an
empty column's header, the value-label submenus and Hide All Value Labels
(seen in the cell's colour), a dragged block, the paste refusals, the
Preferences page, File > Save, New, Open and the window's close, Import
Haver over the fake client library with its Options dialog, and Import
Excel's all-strings and case choices.
Usage: drive_de_more.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, click, failures, focused, key, origin,  # noqa: E402
                           typed, wait_for, window, xdo)

orvex, work = sys.argv[1], sys.argv[2]
whole = os.environ.get("ORVEX_WINDOW_DRIVES") == "whole"
actions = 0

# A workbook of one sheet "Data": a names row x, s, extra and six rows
# (x = 1..6, s = "a1".."a6", extra = 101..106), written by the program's own
# workbook functions before the session starts.
BOOK = """vima:
b = _xlbkcreate(1)
s = _xlbkaddsheet(b, "Data")
_xlshwritestr(b, s, 0, 0, "x")
_xlshwritestr(b, s, 0, 1, "s")
_xlshwritestr(b, s, 0, 2, "extra")
for (i = 1; i <= 6; i++) {
    _xlshwritenum(b, s, i, 0, i)
    _xlshwritestr(b, s, i, 1, sprintf("a%g", i))
    _xlshwritenum(b, s, i, 2, 100 + i)
}
_xlbksave(b, "book.xlsx")
_xlbkrelease(b)
end
"""
with open(os.path.join(work, "book.do"), "w") as f:
    f.write(BOOK)
subprocess.run([orvex, "-q", "-b", "do", "book.do"], cwd=work, stdin=subprocess.DEVNULL,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

# Places inside the editor's window at its default size: the grid's cells
# (column 1, 2, 3 and the first empty one), its header row and header
# column, the value box and the status bar's filter pane.
COLUMN = [None, 67, 145, 221, 290, 358, 426]
HEADER_Y, ROW_HEADER_X = 96, 17
VALUE_BOX, LOCATION_BOX = (680, 69), (130, 69)
FILTER_PANE = (1016, 739)


def cell(col, row):
    return COLUMN[col], 117 + 22 * (row - 1)


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


def set_clipboard(text):
    """Text on the clipboard (xclip keeps it there until another program takes it)."""
    subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL).communicate(text.encode(), timeout=10)
    wait_for(lambda: clipboard() == text, "the clipboard did not take %r" % text, 10)


def copied():
    """The cells Ctrl+C copies from the grid, as lists of the cells of each line."""
    set_clipboard("-")
    key("ctrl+c")
    got = wait_for(lambda: clipboard() != "-" and clipboard(), "Ctrl+C put nothing on the clipboard", 10) or ""
    return [line.split("\t") for line in got.splitlines()]


def expect_copy(want, what):
    global actions
    actions += 1
    got = copied()
    check(got == want, "%s: Ctrl+C copied %r, not %r" % (what, got, want))


def pixels(win, x, y, w, h):
    """The colours of a rectangle inside the window, read from a picture of the screen."""
    ox, oy = origin(win)
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, ox + x, oy + y), "-depth", "8",
                          "rgb:-"], capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]


def blue_text(win, col, row):
    """Whether the cell shows text in the value-label colour (blue)."""
    x, y = cell(col, row)
    return any(b > 120 and r < 60 and g < 60 for r, g, b in pixels(win, x - 35, y - 8, 70, 16))


def box(title, answer="Return"):
    """A box titled so is on screen and has the keyboard; ANSWER closes it."""
    b = s.wait_title(title)
    if b:
        focused(b)
        s.shot(title.strip("^$").split()[0])
        key(answer)
        s.gone(title)
    return b


def rclick_menu(place, n):
    """The grid's context menu opened by a right click at a place, item n
    (Down presses; the disabled items are skipped)."""
    choose(lambda: click(de, *place, 3), n, "Return")


def log_has(text):
    return s.wait_log(text)


def dark(win, x, y, w, h):
    """The number of dark (text) pixels in a rectangle inside the window."""
    return sum(1 for p in pixels(win, x, y, w, h) if max(p) < 100)


def excel_import():
    """Import Excel: the file and range boxes typed into, the preview, the
    cell-range dialog, the first-row box and OK."""
    global actions
    actions += 1
    s.command("view dialog import_excel_dlg", wait=False)
    dlg = s.wait_title("^Import Excel$")
    if not dlg:
        return
    focused(dlg)
    # The preview grid's rows below its header, inside the dialog.
    preview = (12, 180, 400, 220)
    actions += 1
    typed("book.xlsx")
    key("Tab")  # the typed path is loaded when the keyboard leaves the box
    whole_sheet = wait_for(lambda: dark(dlg, *preview) > 200 and dark(dlg, *preview),
                           "the typed workbook's preview did not show")
    s.shot("excel-loaded")
    # Tab to the Cell range box: a typed range shrinks the preview to it.
    actions += 1
    key("Tab", "Tab", "ctrl+a")
    typed("A1:B3")
    wait_for(lambda: 0 < dark(dlg, *preview) < (whole_sheet or 0) // 2,
             "the preview did not follow the typed range A1:B3 (%d dark pixels, %r for the sheet)" %
             (dark(dlg, *preview), whole_sheet))
    s.shot("excel-range")
    # "..." (Tab from the range box): the cell-range dialog, opened on the
    # typed range. Column D lies outside the sheet's A to C: refused.
    actions += 1
    key("Tab", "space")
    rng = s.wait_title("^Edit cell range$")
    if rng:
        focused(rng)
        key("Tab")  # the lower-right column
        typed("D")
        key("Return")
        box("^Orvex$")
        # Reset (the button at the bottom left) puts back the whole used
        # area, A1:C7, which OK hands to the range box.
        actions += 1
        activate(rng)
        click(rng, 21, 119)
        key("Return")
        s.gone("^Edit cell range$")
        wait_for(lambda: dark(dlg, *preview) > (whole_sheet or 0) * 3 // 4,
                 "the preview did not follow the range back to the whole sheet")
    # The first-row box (Tab from "..."), then OK.
    actions += 1
    activate(dlg)
    key("Tab", "space")
    s.shot("excel-first-row")
    key("Return")
    s.gone("^Import Excel$")
    s.wait_log('. import excel "book.xlsx", sheet("Data") firstrow')
    s.command('display "in memory:" x[6] " " s[6] " " extra[6] " " _N')
    check(re.search(r"^in memory:6 a6 106 6$", s.log_text(), re.M), "the import left in memory: %r" %
          s.log_text()[-300:])


def grid_keys():
    """The grid's keys and clicks, each read back by Ctrl+C (the names line,
    then the copied cells)."""
    activate(de)
    click(de, *cell(1, 1))
    # (keys, the cell copied then, what; True: in the quick set too)
    steps = [
        (["Tab"], [["s"], ["a1"]], "Tab", True),
        (["Tab", "Tab"], [["x"], ["2"]], "Tab at the last variable (to the next row)", True),
        (["shift+Tab"], [["extra"], ["101"]], "Shift+Tab at the first variable (to the previous row's last)", True),
        (["ctrl+Down"], [["extra"], ["106"]], "Ctrl+Down", True),
        (["Home"], [["x"], ["6"]], "Home", True),
        (["ctrl+End"], [["extra"], ["106"]], "Ctrl+End", False),
        (["ctrl+Home"], [["x"], ["1"]], "Ctrl+Home", True),
        (["End", "Left"], [["s"], ["a1"]], "End and Left", False),
        (["Page_Down", "Page_Up", "Down"], [["s"], ["a2"]], "Page Down, Page Up and Down", False),
        (["shift+Down", "shift+Right"], [["s", "extra"], ["a2", "102"], ["a3", "103"]],
         "Shift+Down and Shift+Right (a block)", False)]
    for keys, want, what, quick in steps:
        if quick or whole:
            key(*keys)
            expect_copy(want, what)
    # A click on a column header selects the variable, on a row header the
    # observation, on the corner box everything.
    everything = [["x", "s", "extra"]] + [[str(i), "a%d" % i, str(100 + i)] for i in range(1, 7)]
    for place, want, what in [((COLUMN[2], HEADER_Y), [["s"]] + [["a%d" % i] for i in range(1, 7)], "s's header"),
                              ((ROW_HEADER_X, cell(1, 3)[1]), [everything[0], everything[3]], "row 3's header"),
                              ((ROW_HEADER_X, HEADER_Y), everything, "the corner box")]:
        click(de, *place)
        expect_copy(want, "a click on " + what)


def cell_editing():
    """Values typed into cells, and the boxes that refuse them."""
    global actions
    activate(de)
    # F2 keeps the cell's text and puts the caret after it.
    actions += 1
    click(de, *cell(1, 1))
    key("F2")
    typed("0")
    key("Return")
    log_has(". replace x = 10 in 1")
    # A typed value dropped by Escape queues nothing.
    actions += 1
    click(de, *cell(1, 2))
    typed("55")
    key("Escape")
    expect_copy([["x"], ["2"]], "a value typed and dropped by Escape")
    # Delete empties the cell: missing.
    actions += 1
    key("Delete", "Return")
    log_has(". replace x = . in 2")
    # A text into the string variable, and into the first empty column.
    actions += 1
    click(de, *cell(2, 1))
    typed("zz")
    key("Return")
    log_has('. replace s = "zz" in 1')
    actions += 1
    click(de, *cell(4, 1))
    typed("5")
    key("Return")
    log_has(". generate var4 = 5 in 1")
    # A text into a numeric variable that holds numbers: refused.
    actions += 1
    click(de, *cell(1, 3))
    typed("abc")
    key("Return")
    box("^Orvex$")
    check("abc" not in s.log_text(), "the refused text went into a command")
    # The value box above the grid: its text goes into the current cell.
    actions += 1
    activate(de)
    click(de, *cell(3, 2))
    click(de, *VALUE_BOX)
    key("ctrl+a")
    typed("42")
    key("Return")
    log_has(". replace extra = 42 in 2")


def filter_and_show_all():
    """The status bar's filter pane opens the Filter dialog; with a filter on,
    Tools > Show Entire Dataset shows every observation again."""
    global actions
    actions += 1
    activate(de)
    click(de, *FILTER_PANE)
    dlg = s.wait_title("^Filter Observations$")
    if not dlg:
        return
    focused(dlg)
    key("ctrl+a")
    typed("extra>104")
    key("Return")
    key("Escape")
    s.gone("^Filter Observations$")
    activate(de)
    key("ctrl+a")
    expect_copy([["x", "s", "extra", "var4"], ["5", "a5", "105", ""], ["6", "a6", "106", ""]], "the filter extra>104")
    s.shot("filtered")
    actions += 1
    choose("alt+t", "Up", "Return")  # the last item of Tools
    activate(de)
    key("ctrl+a")
    got = copied()
    check([row[0] for row in got] == ["x", "10", "", "3", "4", "5", "6"],
          "Show Entire Dataset left the grid showing %r" % got)
    s.shot("entire-dataset")


def keep_and_drop():
    """The context menu's Drop Selected Data on a selected observation, and
    Keep Only Selected Data on selected variables, each after its question."""
    global actions
    actions += 1
    activate(de)
    click(de, ROW_HEADER_X, cell(1, 2)[1])
    # Copy, Select All, Add Variable, Value Labels, Keep, Drop (the others are off).
    rclick_menu((ROW_HEADER_X, cell(1, 2)[1]), 6)
    box("^Orvex$")
    log_has(". drop in 2")
    actions += 1
    click(de, COLUMN[1], HEADER_Y)
    xdo_shift_click(COLUMN[3], HEADER_Y)
    # Copy, Select All, Add Variable, Replace is off, Sort, Value Labels, Keep.
    rclick_menu(cell(2, 3), 6)
    box("^Orvex$")
    log_has(". keep x s extra")


def xdo_shift_click(x, y):
    xdo("keydown", "shift")
    click(de, x, y)
    xdo("keyup", "shift")


def pasting():
    """Ctrl+V of a block of numbers into the empty columns, and Paste
    Special's OK with comma-separated text whose first row names the columns."""
    global actions
    actions += 1
    activate(de)
    set_clipboard("7\t8\n9\t10\n")
    click(de, *cell(4, 1))
    key("ctrl+v")
    # Numbers can be no names: the question whether the first row names the
    # columns (its first button, the default, takes it as data).
    box("^Paste Clipboard Data$")
    log_has("(2 variables, 2 observations pasted into data editor)")
    s.command('display "pasted:" var4[1] " " var5[1] " " var4[2] " " var5[2]')
    check(re.search(r"^pasted:7 8 9 10$", s.log_text(), re.M), "Ctrl+V pasted %r" % s.log_text()[-200:])
    actions += 1
    set_clipboard("p,q\n1,2\n3,4\n")
    activate(de)
    click(de, *cell(6, 1))
    choose("alt+e", "s")
    box("^Orvex$")  # the notice that the clipboard is held while the dialog is up
    dlg = s.wait_title("^Paste Special$")
    if not dlg:
        return
    focused(dlg)
    s.shot("paste-special")
    key("Return")
    s.gone("^Paste Special$")
    log_has("(2 variables, 3 observations pasted into data editor)")


def value_labels():
    """Value labels: shown in their colour until Tools > Value Labels > Hide
    All Value Labels; the context menu's Attach and Assign submenus."""
    global actions
    s.command("label define yn 3 three 4 four")
    actions += 1
    activate(de)
    # Attach Value Label to Variable > yn, on x's cell: Copy, Paste, Paste
    # Special (text is on the clipboard), Select All, Add Variable, Replace,
    # Sort, Value Labels; in it Attach (Assign is off: x has no label yet),
    # whose items are <None> and yn. (A submenu opens on its first item.)
    click(de, *cell(1, 3))
    choose(lambda: click(de, *cell(1, 3), 3), 8, "Right", "Right", 1, "Return")
    log_has(". label values x yn")
    wait_for(lambda: blue_text(de, 1, 3), "the labelled value x[3] is not in the value-label colour")
    actions += 1
    choose("alt+t", 2, "Right", 1, "Return")  # Tools > Value Labels > Hide All Value Labels
    wait_for(lambda: not blue_text(de, 1, 3), "Hide All Value Labels left x[3] in the value-label colour")
    s.shot("labels-hidden")
    choose("alt+t", 2, "Right", 1, "Return")
    wait_for(lambda: blue_text(de, 1, 3), "Hide All Value Labels again did not show the label")
    # Assign Value from Value Label > four (4), on x[2].
    actions += 1
    click(de, *cell(1, 2))
    choose(lambda: click(de, *cell(1, 2), 3), 8, "Right", "Right", 1, "Return")
    log_has(". replace x = 4 in 2")


def mouse_and_boxes():
    """A block dragged with the mouse; a paste into a selection refused; a
    paste while a filter is on asked about; a failing command from the
    editor's dialog reported by the Data Editor Error box."""
    global actions
    actions += 1
    activate(de)
    x0, y0 = cell(1, 1)
    x1, y1 = cell(2, 2)
    ox, oy = origin(de)
    xdo("mousemove", str(ox + x0), str(oy + y0))
    time.sleep(0.2)
    xdo("mousedown", "1")
    time.sleep(0.2)
    for k in range(1, 6):
        xdo("mousemove", str(ox + x0 + (x1 - x0) * k // 5), str(oy + y0 + (y1 - y0) * k // 5))
        time.sleep(0.1)
    xdo("mouseup", "1")
    expect_copy([["x", "s"], ["10", "zz"], ["four", "a3"]], "a block dragged from x[1] to s[2]")
    actions += 1
    set_clipboard("1\t2\n")
    pastes = s.log_text().count("pasted into data editor")
    key("ctrl+v")
    box("^Orvex$")
    check(s.log_text().count("pasted into data editor") == pastes, "a paste into a selection went ahead")
    # A paste while observations are filtered: the question, answered No.
    actions += 1
    s.command("browse if x > 3", wait=False)
    box("^Request to Change Mode$", "Escape")  # No: the editor stays in edit mode
    activate(de)
    click(de, *cell(3, 1))
    key("ctrl+v")
    box("^Orvex$", "Escape")
    choose("alt+t", "Up", "Return")  # Show Entire Dataset


def error_box():
    """Tools > Replace Contents of Variable... with an expression that fails:
    the command runs, fails, and the Data Editor Error box says so."""
    global actions
    actions += 1
    activate(de)
    click(de, *cell(3, 1))
    choose("alt+t", 4, "Return")
    d = s.wait_title("^replace - Replace contents of variable$")
    if d:
        focused(d)
        click(d, 100, 98)
        key("ctrl+a")
        typed("nosuchvar")
        key("Return")
        log_has(". replace extra = nosuchvar")
        box("^Data Editor Error$")


def file_menu():
    """File > Save over the dataset's own file asks first; File > New asks
    about the changed data and clears it; File > Open uses a dataset; the
    window manager's close ends the editor."""
    global actions
    actions += 1
    s.command("save more.dta")
    activate(de)
    key("ctrl+s")
    box("^Orvex$")
    log_has('. save "%s", replace' % os.path.join(work, "more.dta"))
    s.command("replace x = 0 in 1")
    actions += 1
    activate(de)
    choose("alt+f", "n")
    box("^Warning$")
    log_has(". clear")
    actions += 1
    activate(de)
    key("ctrl+o")
    d = s.wait_title("^Open$")
    if d:
        focused(d)
        typed(os.path.join(work, "more.dta"))
        key("Return")
        log_has('. use "%s", clear' % os.path.join(work, "more.dta"))
    actions += 1
    activate(de)
    key("alt+F4")
    s.gone("^Data Editor")


def all_copied():
    """Every shown cell, as Ctrl+A and Ctrl+C copy them (the grid given the
    keyboard by a click on its first cell)."""
    activate(de)
    click(de, *cell(1, 1))
    key("ctrl+a")
    return copied()


def location():
    """The location box's text (the current cell), copied out of it."""
    activate(de)
    click(de, *LOCATION_BOX)
    key("ctrl+a")
    got = copied()
    return got[0][0] if got and got[0] else ""


def filter_by_observation():
    """The Filter dialog's "By observation #" with From 3 and To 2 (To below
    From becomes From), applied by its button; Remove Filter; Close."""
    global actions
    activate(de)
    choose("alt+t", 6, "Return")
    d = s.wait_title("^Filter Observations$")
    if not d:
        return
    focused(d)
    # Places inside the dialog: the radio button, From, To, Apply Filter,
    # Remove Filter, Close.
    actions += 1
    key("ctrl+a", "BackSpace")  # no expression
    click(d, 29, 151)
    for place, value in [((126, 179), "3"), ((126, 208), "2")]:
        click(d, *place)
        key("ctrl+a")
        typed(value)
    click(d, 254, 21)
    got = all_copied()
    check(len(got) == 2 and got[1][1] == "a4", "By observation # from 3 to 2 shows %r, not observation 3" % got)
    actions += 1
    activate(d)
    click(d, 254, 49)
    got = all_copied()
    check(len(got) == 6, "Remove Filter left the grid showing %r" % got)
    actions += 1
    activate(d)
    click(d, 254, 77)
    s.gone("^Filter Observations$")


def variables_pane():
    """The editor's Variables pane: a row's context menu hides its variable
    and shows them all again, a row's check box hides one, Move Cursor to
    Variable makes its column current."""
    global actions
    # Places inside the editor: the pane's rows (x, s, extra) and a check box.
    row = {"x": (964, 132), "s": (964, 149), "extra": (964, 168)}
    box_of = {"extra": (904, 168)}
    # (A left click on a hidden variable's row shows it again: the second
    # menu is opened by the right click alone.)
    for items, want, what in [(2, ["x", "extra"], "Hide Selected Variables"),
                              (4, ["x", "s", "extra"], "Show All Variables")]:
        actions += 1
        activate(de)
        if items == 2:
            click(de, *row["s"])
        choose(lambda: click(de, *row["s"], 3), items, "Return")
        got = all_copied()
        check(got[:1] == [want], "%s on s left the columns %r" % (what, got[:1]))
    actions += 1
    activate(de)
    click(de, *box_of["extra"])
    got = all_copied()
    check(got[:1] == [["x", "s"]], "unchecking extra left the columns %r" % got[:1])
    click(de, *box_of["extra"])
    actions += 1
    activate(de)
    click(de, *row["extra"])
    choose(lambda: click(de, *row["extra"], 3), 1, "Return")
    got = location()
    check(got.startswith("extra["), "Move Cursor to Variable on extra left the current cell at %r" % got)


def preferences():
    """Edit > Preferences..., its Data Editor page: without variable names on
    copy Ctrl+C copies the cells alone; without the prompt the Edit Mode
    button leaves browse mode at once."""
    global actions
    actions += 1
    activate(de)
    choose("alt+e", "f")
    p = s.wait_title("^General Preferences$")
    if not p:
        return
    focused(p)
    # Places inside the sheet's Data Editor page: the first check box, the
    # last check box, OK.
    click(p, 28, 55)
    click(p, 28, 159)
    s.shot("preferences")
    click(p, 195, 323)
    s.gone("^General Preferences$")
    activate(de)
    click(de, *cell(1, 1))
    expect_copy([["10"]], "Ctrl+C without variable names")
    actions += 1
    browse_btn, edit_btn = (208, 38), (175, 38)
    click(de, *browse_btn)
    s.wait_title("^Data Editor \\(Browse\\)$")
    click(de, *edit_btn)
    s.wait_title("^Data Editor \\(Edit\\)$")
    check(not window("^Orvex$"), "the Edit Mode button still asked before leaving browse mode")


def paste_special_names():
    """Ctrl+Shift+V opens Paste Special; its first-row box names the new
    variables; "User Specified:" with no character is refused at OK."""
    global actions
    actions += 1
    set_clipboard("p,q\n1,2\n")
    activate(de)
    click(de, *cell(4, 1))
    key("ctrl+shift+v")
    box("^Orvex$")  # the notice that the clipboard is held
    d = s.wait_title("^Paste Special$")
    if not d:
        return
    focused(d)
    # Places inside the dialog: the first-row box, the "User Specified:" radio.
    click(d, 209, 21)
    s.shot("paste-special-names")
    key("Return")
    s.gone("^Paste Special$")
    log_has("(2 variables, 1 observation pasted into data editor)")
    s.command('display "named:" p[1] " " q[1]')
    check(re.search(r"^named:1 2$", s.log_text(), re.M), "the first row did not name p and q: %r" %
          s.log_text()[-200:])
    actions += 1
    activate(de)
    click(de, *cell(6, 1))
    key("ctrl+shift+v")
    box("^Orvex$")
    d = s.wait_title("^Paste Special$")
    if not d:
        return
    focused(d)
    click(d, 29, 155)
    key("Return")
    box("^Missing delimiter$")
    activate(d)
    key("Escape")
    s.gone("^Paste Special$")
    s.command("drop p q")


def font_and_headers():
    """The grid's context menu's Font... (its last item) opens the font
    chooser, whose OK without a change leaves the cells painted as they
    were; a double click on the header of an empty column opens the dialog
    that adds a variable."""
    global actions
    actions += 1
    activate(de)
    x, y = cell(1, 1)
    click(de, x, y)
    painted = pixels(de, x - 35, y - 9, 70, 18)
    choose(lambda: click(de, x, y, 3), "Up", "Return")
    box("^Font$")
    check(wait_for(lambda: pixels(de, x - 35, y - 9, 70, 18) == painted, "the grid's font changed", 5),
          "OK in the font chooser without a change repainted the cells in another font")
    actions += 1
    activate(de)
    ox, oy = origin(de)
    xdo("mousemove", str(ox + COLUMN[5]), str(oy + HEADER_Y))
    time.sleep(0.2)
    xdo("click", "--repeat", "2", "--delay", "80", "1")
    box("^generate - Create a new variable$", "Escape")


def excel_strings_upper():
    """Import Excel again over data in memory: the first-row box, "Import all
    data as strings" and the Variable case list set to upper; OK asks before
    the data in memory go."""
    global actions
    actions += 1
    s.command("view dialog import_excel_dlg", wait=False)
    dlg = s.wait_title("^Import Excel$")
    if not dlg:
        return
    focused(dlg)
    typed("book.xlsx")
    # Browse, Worksheet, Cell range, "...", the first-row box (checked), the
    # all-strings box (checked), the case list (its last entry, upper).
    key("Tab", "Tab", "Tab", "Tab", "Tab", "space", "Tab", "space", "Tab", "End")
    s.shot("excel-strings-upper")
    key("Return")
    box("^Warning$")  # the data in memory
    s.gone("^Import Excel$")
    log_has('. import excel "book.xlsx", sheet("Data") firstrow case(upper) allstring clear')
    s.command('capture confirm string variable X EXTRA')
    s.command('display "strings:" _rc " " X[6] " " EXTRA[6]')
    check(re.search(r"^strings:0 6 106$", s.log_text(), re.M), "the strings import left %r" % s.log_text()[-300:])


# The fake Haver client library the tests build beside the program, and a
# database of two series for it in a folder of the work folder.
FAKE_HAVER = os.path.join(os.path.dirname(os.path.abspath(orvex)), "tests", "fakehaver", "libdlxapi32.so")
HAVER_DB = ("series MONA 40 9001 9012 631152000 0 2 1 1 0\n"
            "text LEVEL|ABCDEFG|USECON|111|222|Monthly series A|SRC|Source text\n"
            "values 1 2 3 4 5 6 7 8 9 10 11 12\n"
            "series QTRB 30 902 904 0 3 1 0 2 0\n"
            "text INDEX|Q|X|1||Quarterly|SRC|\n"
            "values 10 20 30\n")


def haver_import():
    """Import Haver over the fake client library: the folder's database
    checked and loaded, the series list filtered, one series checked, a date
    range set in its Options dialog (a bad date refused first), OK (after
    the question about the data in memory); the import it queues puts the
    series' observations of that range in memory."""
    global actions
    if not os.path.exists(FAKE_HAVER):
        print("no fake Haver library beside the program: Import Haver not driven")
        return
    folder = os.path.join(work, "haver")
    os.makedirs(folder, exist_ok=True)
    # The dialog lists the folder's .DAT files and names each database by
    # its name alone; the fake library opens the path it is given as it is,
    # so the database is also there under its bare name.
    for name in ["usecon.DAT", "usecon"]:
        with open(os.path.join(folder, name), "w") as f:
            f.write(HAVER_DB)
    s.command('set haverdll "%s"' % FAKE_HAVER)
    s.command('set haverdir "%s"' % folder)
    actions += 1
    s.command("view dialog import_haver_dlg", wait=False)
    d = s.wait_title("^Import Haver$")
    if not d:
        return
    focused(d)
    # Places inside the dialog: the database's check box, Load, the filter
    # box, Apply, the first series row's check box, OK.
    series = (12, 262, 600, 40)
    actions += 1
    click(d, 21, 105)
    click(d, 618, 178)
    both = wait_for(lambda: dark(d, *series) > 50 and dark(d, *series), "Load listed no series")
    s.shot("haver-loaded")
    actions += 1
    click(d, 310, 226)
    typed("Quarterly")
    click(d, 618, 226)
    wait_for(lambda: 0 < dark(d, *series) < (both or 0) * 2 // 3, "Apply did not filter the series list")
    actions += 1
    click(d, 24, 271)
    s.shot("haver-checked")
    # Options... (a second window titled Import Haver): a start date that is
    # no date is refused; a quarterly range is taken.
    actions += 1
    click(d, 49, 427)
    wait_for(lambda: len(xdo("search", "--onlyvisible", "--name", "^Import Haver$").split()) == 2,
             "Options... opened no options dialog")
    typed("1990x")
    key("Return")
    box("^Orvex$")
    key("ctrl+a")
    typed("1990q2")
    key("Tab", "ctrl+a")
    typed("1990q3")
    s.shot("haver-options")
    key("Return")
    wait_for(lambda: len(xdo("search", "--onlyvisible", "--name", "^Import Haver$").split()) == 1,
             "OK did not close the options dialog")
    activate(d)
    click(d, 532, 427)
    box("^Warning$")  # the data in memory have changed
    s.gone("^Import Haver$")
    log_has(". import haver (QTRB)@usecon, clear fin(1990q2,1990q3)")
    s.command('display "haver:" qtrb[1] " " qtrb[_N] " " _N')
    check(re.search(r"^haver:10 20 2$", s.log_text(), re.M), "Import Haver left in memory: %r" %
          s.log_text()[-300:])


s = Session(orvex, work)
de = None
try:
    if s.main:
        excel_import()
        s.command("edit")
        de = s.wait_title("^Data Editor \\(Edit\\)$")
    if de:
        focused(de, "the new editor did not take the keyboard")
        s.shot("editor")
        grid_keys()
        cell_editing()
        filter_and_show_all()
        pasting()
        error_box()
        if whole:
            keep_and_drop()
            variables_pane()
            filter_by_observation()
            paste_special_names()
            font_and_headers()
            value_labels()
            mouse_and_boxes()
            preferences()
            file_menu()
            haver_import()
            excel_strings_upper()
        s.shot("done")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
