"""The Data Editor's dialogs of its Tools menu and of its grid's context menu,
driven as a user drives them on a desktop with a window manager: Add
Variable at End of Dataset, Sort Data and Replace Contents of Variable, each
opened from the menu bar and from a right click on the grid (on the current
cell, and on a block of cells, whose observations the dialog takes over),
filled in, and closed by OK. Each time the command the dialog queued is read
from the session's log and the data it changed from a typed `display`.
Usage: drive_de_tools.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import Session, activate, check, choose, click, failures, focused, key, typed, xdo  # noqa: E402

orvex, work = sys.argv[1], sys.argv[2]
s = Session(orvex, work)
actions = 0

# Places in the editor's grid (inside the window): column x, y and z at rows 1 to 5.
COLUMN = {"x": 46, "y": 123, "z": 200}


def cell(var, row):
    return COLUMN[var], 117 + 22 * (row - 1)


def values(var):
    """The variable's values, as the Command window's display shows them."""
    s.command('display "%s:" %s' % (var, " \" \" ".join("%s[%d]" % (var, i) for i in range(1, 6))))
    m = re.findall(r"^%s:(.*)$" % var, s.log_text(), re.M)
    return m[-1].split() if m else []


def dialog(title, opener, fill, line):
    """Opens a dialog titled so, fills it, presses OK (Return) and waits for
    the command it queues."""
    global actions
    actions += 1
    activate(de)
    opener()
    d = s.wait_title(title)
    if not d:
        return
    focused(d)
    fill(d)
    s.shot(title.strip("^ -").split()[0])
    key("Return")
    s.gone(title)
    s.wait_log(". " + line)


def tools(n):
    return lambda: choose("alt+t", n, "Return")


def context(var, row, n, block_to=None):
    """The grid's context menu at a cell (or at a block of cells from row to
    block_to, selected by a click and a shift-click), item n (Down presses)."""
    def opener():
        click(de, *cell(var, row))
        if block_to:
            xdo("keydown", "shift")
            click(de, *cell(var, block_to))
            xdo("keyup", "shift")
        choose(lambda: click(de, *cell(var, block_to or row), 3), n, "Return")
    return opener


def put(text):
    """Replaces the text of the box that has the keyboard (a dialog keeps what
    was typed in it last time)."""
    key("ctrl+a")
    typed(text)


def contents(text):
    """Types the new contents into the Replace dialog's second box."""
    def fill(d):
        click(d, 100, 98)
        put(text)
    return fill


def expect(var, want, what):
    got = values(var)
    check(got == want, "%s left %s %r, not %r" % (what, var, got, want))


try:
    de = None
    if s.main:
        for line in ["set obs 5", "generate x = _n", "generate y = 10 * (6 - _n)", "edit"]:
            s.command(line)
        de = s.wait_title("^Data Editor \\(Edit\\)$")
    if de:
        focused(de, "the new editor did not take the keyboard")
        # Tools > Add Variable at End of Dataset...: a name, the type left, the contents.
        dialog("^generate - Create a new variable$", tools(3),
               lambda d: (put("z"), key("Tab", "Tab"), put("x + y")), "generate z = x + y")
        expect("z", ["51", "42", "33", "24", "15"], "generate")
        # Tools > Sort Data ...: the current variable, y.
        dialog("^sort - Sort data$", lambda: (click(de, *cell("y", 1)), tools(5)()), lambda d: None, "sort y")
        expect("x", ["5", "4", "3", "2", "1"], "sort y")
        # Tools > Replace Contents of Variable...: the current variable, every observation.
        dialog("^replace - Replace contents of variable$", lambda: (click(de, *cell("z", 1)), tools(4)()),
               contents("z - x"), "replace z = z - x")
        expect("z", ["10", "20", "30", "40", "50"], "replace")
        # The context menu on a block of y's cells, rows 2 to 4: Replace takes
        # the block's observations (its items: Copy, Select All, Add Variable,
        # Replace, Sort, the others; the Paste items are off).
        dialog("^replace - Replace contents of variable$", context("y", 2, 4, 4), contents("99"),
               "replace y = 99 in 2/4")
        expect("y", ["10", "99", "99", "99", "50"], "replace in 2/4")
        # Sort on the same block: only those observations, by x.
        dialog("^sort - Sort data$", context("x", 2, 5, 4), lambda d: None, "sort x in 2/4")
        expect("x", ["5", "2", "3", "4", "1"], "sort x in 2/4")
        # Add Variable from the context menu on one cell.
        dialog("^generate - Create a new variable$", context("x", 1, 3),
               lambda d: (put("w"), key("Tab", "Home", "Tab"), put("_n")), "generate byte w = _n")
        expect("w", ["1", "2", "3", "4", "5"], "generate byte")
        s.command("describe w")
        check(re.search(r"^ *w +byte ", s.log_text(), re.M), "w is not a byte: %r" % s.log_text()[-400:])
        s.shot("done")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
