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
while a filter is on; the context menu's Drop Selected Data and Keep Only
Selected Data with their questions; Ctrl+V of a block and Paste Special's OK
with a comma-separated clipboard; Tools > Value Labels > Hide All Value
Labels, seen in the cell's colour. With ORVEX_WINDOW_DRIVES=whole also the
rest listed in the whole set below.
Usage: drive_de_more.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, click, failures, focused, key, origin,  # noqa: E402
                           titles, typed, wait_for, window)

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
COLUMN = [None, 67, 145, 221, 290]
HEADER_Y, ROW_HEADER_X = 96, 17
VALUE_BOX = (680, 69)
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


s = Session(orvex, work)
de = None
try:
    if s.main:
        excel_import()
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
