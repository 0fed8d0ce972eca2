"""The Results window, the Command window, the docked panes and the Viewer
driven as a user drives them, on a desktop with a window manager, in one
session: lines typed and completed with Tab, the command history walked
with Page Up, a letter typed in the Results window reaching the Command
window, a table selected by a drag and copied as text, table, HTML table
and picture, Select All, the context menu with and without a selection, the
Font, Preferences and Print dialogs opened and cancelled, the scroll keys
and the wheel, --more-- answered with a key, a function-key macro, a link of
the Results followed into the Viewer, and in the Viewer the find bar, the
address box, Back and Forward, tabs, the search box and the window's own
close keys. Each effect is read from the log of what ran, the clipboard,
the windows' titles or a picture of the window.
Usage: drive_results.py ORVEX WORKDIR (DISPLAY set)."""
import hashlib
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, active, active_title, check, choose, click, failures,  # noqa: E402
                           focused, key, origin, same, title_of, titles, typed, wait_for, window, xdo)

orvex, work = sys.argv[1], sys.argv[2]
s = Session(orvex, work)
actions = 0

# The Results text, as the main window lays it out on a fresh desktop of
# 1280x1024: its first row, the height of a row and the left margin, in
# the main window's inside coordinates.
TEXT_LEFT, TEXT_TOP, ROW = 243, 52, 17


def clipboard(kind=None):
    args = ["xclip", "-o", "-selection", "clipboard"] + (["-t", kind] if kind else [])
    r = subprocess.run(args, capture_output=True)
    return r.stdout if kind and kind.startswith("image") else r.stdout.decode("utf-8", "replace")


def set_clipboard(text):
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(), check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def picture(win, area):
    """A fingerprint of a part of the window (x, y, width, height inside it)."""
    x, y = origin(win)
    r = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (area[2], area[3], x + area[0],
                                                                             y + area[1]), "rgb:-"],
                       capture_output=True)
    return hashlib.sha1(r.stdout).hexdigest()


def row_y(n):
    return TEXT_TOP + ROW * n + ROW // 2


def results_menu(*steps):
    """The Results window's context menu, opened by a right click in its text."""
    choose(lambda: click(s.main, TEXT_LEFT + 400, row_y(3), 3), *steps)


def act(n=1):
    global actions
    actions += n


def results_line(n):
    """The text of the Results' row N, read back through a drag over it and Copy."""
    set_clipboard("")
    drag((TEXT_LEFT, row_y(n)), (TEXT_LEFT + 600, row_y(n)))
    key("ctrl+c")
    return clipboard()


def drag(a, b):
    ox, oy = origin(s.main)
    xdo("mousemove", str(ox + a[0]), str(oy + a[1]))
    xdo("mousedown", "1")
    xdo("mousemove", str(ox + (a[0] + b[0]) // 2), str(oy + (a[1] + b[1]) // 2))
    xdo("mousemove", str(ox + b[0]), str(oy + b[1]))
    xdo("mouseup", "1")
    time.sleep(0.3)


def dialog_closes(title, what):
    """A dialog titled TITLE opens with the keyboard; Escape closes it and the keyboard comes back to the main window."""
    w = s.wait_title(title)
    if w:
        focused(w, "%s: %r does not have the keyboard (%r has it)" % (what, title, active_title()))
        s.shot(what.replace(" ", "-"))
        key("Escape")
        s.gone(title)
        check(wait_for(lambda: same(active(), s.main), "%s: the main window did not get the keyboard back" % what, 10),
              "%s: the keyboard went to %r" % (what, active_title()))


# The docked panes of the main window, in its inside coordinates on a fresh
# desktop: the Review's first row and its Command column, the Variables
# pane's first row with its paste cell and its name, the Properties pane's
# Lock/Unlock button and the value of its Label row.
REVIEW_X, PANE_TOP, PANE_ROW = 110, 101, 18
PASTE_X, VARIABLE_X = 922, 980
LOCK, LABEL_VALUE = (960, 329), (1082, 398)


def command_text():
    """The Command window's text, read through Ctrl+A and Ctrl+C in it."""
    set_clipboard("")
    click(s.main, 600, 600)
    key("ctrl+a", "ctrl+c")
    return clipboard()


def panes():
    """The Review, Variables and Properties panes: clicks, keys and menus."""
    # A click on a Review row puts its command in the Command window; a
    # double click runs it.
    review_row = lambda n: PANE_TOP + PANE_ROW * n  # noqa: E731
    click(s.main, REVIEW_X, review_row(2))
    act()
    check(wait_for(lambda: command_text() == "set obs 3", "the Review's click: %r" % command_text()),
          "Review click")
    key("BackSpace")
    before = s.log_text().count(". set obs 3\n")
    ox, oy = origin(s.main)
    xdo("mousemove", str(ox + REVIEW_X), str(oy + review_row(2)))
    xdo("click", "--repeat", "2", "1")
    act()
    wait_for(lambda: s.log_text().count(". set obs 3\n") > before, "a double click on a Review row did not run it")
    # Delete asks first; Escape keeps the row.
    click(s.main, REVIEW_X, review_row(2))
    key("Delete")
    act()
    box = s.wait_title("^Confirm Delete$")
    if box:
        focused(box)
        key("Escape")
        s.gone("^Confirm Delete$")
    # The Review's context menu: Copy.
    set_clipboard("")
    choose(lambda: click(s.main, REVIEW_X, review_row(2), 3), 2, "Return")
    act()
    check(wait_for(lambda: clipboard().replace("\r", "") == "set obs 3\n", "the Review's Copy: %r" % clipboard()),
          "Review copy")
    # The Variables pane: the paste cell puts the name in the Command window.
    activate(s.main)
    click(s.main, 600, 600)
    key("Escape")
    typed("summarize")
    click(s.main, PASTE_X, PANE_TOP)
    act()
    check(wait_for(lambda: command_text() == "summarize price", "the paste cell: %r" % command_text()),
          "paste cell")
    key("BackSpace")
    # The pane's context menu: Copy Varlist.
    click(s.main, VARIABLE_X, PANE_TOP)
    act()
    set_clipboard("")
    choose(lambda: click(s.main, VARIABLE_X, PANE_TOP, 3), 3, "Return")
    act()
    check(wait_for(lambda: clipboard() == "price", "Copy Varlist: %r" % clipboard()), "Copy Varlist")
    # A letter typed in the Variables pane goes to the Command window.
    click(s.main, VARIABLE_X, PANE_TOP)
    typed("display 3*4")
    key("Return")
    act()
    s.wait_log(". display 3*4\n12")
    # The Properties pane, unlocked, edits the selected variable's label.
    click(s.main, VARIABLE_X, PANE_TOP)
    click(s.main, *LOCK)
    act()
    xdo("mousemove", str(ox + LABEL_VALUE[0]), str(oy + LABEL_VALUE[1]))
    xdo("click", "--repeat", "2", "1")
    time.sleep(0.5)
    typed("Price")
    key("Return")
    act()
    s.wait_log('. label variable price "Price"')
    s.shot("panes")


try:
    with open(os.path.join(work, "first.log"), "w") as f:
        f.write("first page\nalpha 3000 beta\ngamma 3000\n")
    with open(os.path.join(work, "second.log"), "w") as f:
        f.write("second page\n")
    with open(os.path.join(work, "count.do"), "w") as f:
        f.write("forvalues i = 1/60 {\n    display `i'\n}\n")
    with open(os.path.join(work, "more.do"), "w") as f:
        f.write("forvalues i = 1/200 {\n    display 1000+`i'\n}\n")
    if s.main:
        for line in ["set more off", "set obs 3", "generate price = _n*100", "generate weight = 3000"]:
            s.command(line)
        # Tab completes a variable name; the typed line runs.
        activate(s.main)
        typed("list pr")
        key("Tab")
        typed("weight")
        key("Return")
        act(2)
        s.wait_log(". list price weight")
        s.shot("list")
        # A drag over one row and Ctrl+C read it back: the row of the table's
        # first observation (below a blank line, the log's header and the lines above).
        first = [n for n in range(14, 20) if results_line(n).strip().startswith("1. |")]
        act(2)
        check(first, "no row of the Results holds the table's first line: %r" % clipboard())
        first = first[0] if first else 17
        # A drag over the table's three rows, copied as a table: cells between tabs.
        drag((TEXT_LEFT + 2, row_y(first)), (TEXT_LEFT + 200, row_y(first + 2)))
        act()
        results_menu(2, "Return")
        act()
        got = wait_for(lambda: "\t" in clipboard() and clipboard(), "Copy Table put no cells on the clipboard")
        if got:
            rows = [r.split("\t") for r in got.replace("\r", "").strip("\n").split("\n")]
            check([r[:3] for r in rows] == [["1.", "100", "3000"], ["2.", "200", "3000"], ["3.", "300", "3000"]],
                  "Copy Table gave %r" % got)
        results_menu(3, "Return")
        act()
        html = wait_for(lambda: "<TABLE BORDER>" in clipboard("text/html") and clipboard("text/html"),
                        "Copy Table as HTML put no table on the clipboard")
        if html:
            check("<tr><td>2.</td><td>200</td><td>3000</td>" in html, "the HTML table: %r" % html)
        results_menu(4, "Return")
        act()
        png = wait_for(lambda: clipboard("image/png")[:4] == b"\x89PNG" and clipboard("image/png"),
                       "Copy as Picture put no picture on the clipboard")
        if png:
            height = int.from_bytes(png[20:24], "big")
            check(height == 3 * ROW, "the picture of three rows is %d pixels high" % height)
        results_menu(1, "Return")
        act()
        check(wait_for(lambda: clipboard().replace("\r", "").startswith("  1. |"), "Copy: %r" % clipboard()),
              "Copy of the drag")
        # Without a selection the menu starts with Select All; Copy then takes every line.
        click(s.main, TEXT_LEFT + 500, row_y(20))
        results_menu(1, "Return")
        act()
        key("ctrl+c")
        act()
        text = clipboard().replace("\r", "")
        check(text.startswith("\n. log using drive.log, text\n") and ". list price weight\n" in text,
              "Select All then Ctrl+C copied %r" % text[:200])
        click(s.main, TEXT_LEFT + 500, row_y(20))
        key("ctrl+a")
        act()
        set_clipboard("none")
        key("ctrl+c")
        check(wait_for(lambda: clipboard().startswith("\n. log using"), "Ctrl+A in the Results did not select all"),
              "Ctrl+A, Ctrl+C: %r" % clipboard()[:80])
        # The dialogs of the context menu, each closed with Escape.
        results_menu("Up", "Up", "Return")
        act()
        dialog_closes("^Select Font$|^Font$", "the Results Font dialog")
        results_menu("Up", "Up", "Up", "Return")
        act()
        dialog_closes("Preferences", "the Results Preferences")
        results_menu("Up", "Return")
        act()
        dialog_closes("^Print", "the Results Print dialog")
        # A letter typed in the Results window goes to the Command window.
        click(s.main, TEXT_LEFT + 500, row_y(20))
        act()
        typed("display 6*7")
        key("Return")
        act()
        s.wait_log(". display 6*7\n42")
        # Ctrl+V in the Results window pastes into the Command window.
        set_clipboard("display 5*11")
        click(s.main, TEXT_LEFT + 500, row_y(20))
        key("ctrl+v")
        act()
        key("Return")
        s.wait_log(". display 5*11\n55")
        # Page Up twice in the Command window shows the second newest command.
        activate(s.main)
        key("Prior", "Prior", "Return")
        act(3)
        wait_for(lambda: s.log_text().count(". display 6*7\n") == 2, "Page Up twice did not bring back display 6*7")
        # F2's macro ends in ";": it runs at once.
        key("F2")
        act()
        s.wait_log(". describe")
        # Enough output to scroll: Home, the wheel, Page Down and End move the text;
        # End shows the newest lines again.
        s.command("do count.do")
        s.wait_log("\n60\n")
        area = (TEXT_LEFT, TEXT_TOP, 500, ROW * 20)
        click(s.main, TEXT_LEFT + 500, row_y(20))
        newest = picture(s.main, area)
        key("Home")
        act()
        check(wait_for(lambda: picture(s.main, area) != newest, "Home did not scroll the Results"), "Home")
        top = picture(s.main, area)
        s.shot("results-home")
        ox, oy = origin(s.main)
        xdo("mousemove", str(ox + TEXT_LEFT + 300), str(oy + row_y(5)))
        xdo("click", "5")
        act()
        check(wait_for(lambda: picture(s.main, area) != top, "the wheel did not scroll the Results"), "wheel")
        xdo("click", "4")
        act()
        check(wait_for(lambda: picture(s.main, area) == top, "the wheel up did not scroll back to the top"),
              "wheel back")
        key("Next")
        act()
        check(wait_for(lambda: picture(s.main, area) != top, "Page Down did not scroll the Results"), "Page Down")
        key("End")
        act()
        check(wait_for(lambda: picture(s.main, area) == newest, "End did not show the newest lines"), "End")
        # Shift+Page Up in the Command window scrolls the Results and keeps the typed text.
        activate(s.main)
        typed("display 8")
        key("shift+Prior")
        act()
        check(wait_for(lambda: picture(s.main, area) != newest, "Shift+Page Up did not scroll the Results"),
              "Shift+Page Up")
        typed("*9")
        key("Return")
        s.wait_log(". display 8*9\n72")
        # --more-- holds the output until a key; q stops the command.
        s.command("set more on")
        s.command("do more.do", wait=False)
        act()
        s.wait_log("\n1001\n")
        time.sleep(1)
        check("\n1200\n" not in s.log_text(), "--more-- did not hold the output")
        s.shot("more")
        key("space")
        act()
        key("q")
        act()
        s.wait_log("--Break--")
        s.command("set more off")
        # The Viewer: a page viewed, the find bar, Ctrl+C of the match.
        s.command("view first.log")
        v = s.wait_title("^view first\\.log$")
        if v:
            focused(v)
            key("ctrl+f")
            act()
            typed("3000")
            key("Return")
            act(2)
            s.shot("viewer-find")
            key("Escape")
            act()
            set_clipboard("none")
            key("ctrl+c")
            act()
            check(wait_for(lambda: clipboard() == "3000", "the Viewer's find selected no match"),
                  "Viewer copy of the match: %r" % clipboard())
            # Escape in the page puts the keyboard in the address box.
            key("Escape")
            act()
            key("ctrl+a")
            typed("view second.log")
            key("Return")
            act()
            check(s.wait_title("^view second\\.log$"), "the address box did not open second.log: %r" % titles())
            key("Escape")
            key("alt+Left")
            act()
            check(s.wait_title("^view first\\.log$"), "Alt+Left did not go back: %r" % titles())
            key("alt+Right")
            act()
            check(s.wait_title("^view second\\.log$"), "Alt+Right did not go forward: %r" % titles())
            # The context menu's Back.
            choose(lambda: click(v, 300, 300, 3), 1, "Return")
            act()
            check(s.wait_title("^view first\\.log$"), "the context menu's Back: %r" % titles())
            # Ctrl+P opens the print dialog over the Viewer.
            focused(v)
            key("ctrl+p")
            act()
            p = s.wait_title("^Print")
            if p:
                focused(p)
                key("Escape")
                s.gone("^Print")
                focused(v, "the Viewer did not get the keyboard back after Print")
            # Ctrl+O asks for a file to view; the file typed shows in the page.
            activate(v)
            key("ctrl+o")
            act()
            d = s.wait_title("^Choose File to View$")
            if d:
                focused(d)
                typed("second.log")
                key("Return")
                s.gone("^Choose File to View$")
                # (the dialog hands the name back quoted)
                check(s.wait_title('^view "second\\.log"$'), "Ctrl+O did not view second.log: %r" % titles())
            # The search box: a search with no hit says so in a box, the page stays.
            click(v, 626, 35)
            act()
            typed("nosuchword")
            key("Return")
            act()
            box = s.wait_title("^Orvex$")
            if box:
                focused(box)
                s.shot("viewer-search")
                key("Return")
                s.gone("^Orvex$")
                check(window('^view "second\\.log"$'), "the page after a search without a hit: %r" % titles())
            # Ctrl+T opens a second tab (for a help page this build has no entry
            # for: a box says so); Ctrl+W closes a tab, and the last tab's close
            # closes the window.
            activate(v)
            page = title_of(v)
            key("ctrl+t")
            act()
            check(wait_for(lambda: title_of(v) != page, "Ctrl+T opened no tab"), "Ctrl+T")
            box = s.wait_title("^Orvex$")
            if box:
                s.shot("viewer-tab")
                focused(box)
                key("Return")
                s.gone("^Orvex$")
                # the box gives the keyboard back to the new tab, which stays in front
                check(wait_for(lambda: title_of(v).startswith("Untitled"), "after the box the Viewer shows %r" %
                               title_of(v), 10), "the new tab after the box")
            focused(v)
            key("ctrl+w")
            act()
            time.sleep(1)
            check(window('^view "second\\.log"$|^Untitled') == v, "one Ctrl+W closed both tabs")
            key("ctrl+w")
            act()
            s.gone('^view "second\\.log"$|^Untitled')
        # The Viewer's own close key.
        s.command("view first.log")
        v = s.wait_title("^view first\\.log$")
        if v:
            focused(v)
            click(v, 300, 400)
            key("ctrl+shift+w")
            act()
            s.gone("^view first\\.log$")
        # A link of the Results (the return code of a failed command) followed by a click.
        s.command("nosuchcommand", wait=False)
        s.wait_log("r(199);")
        # (a drag from a link selects nothing: the row above it is found)
        rc = [n for n in range(26, 14, -1) if results_line(n).strip() == "unrecognized command:  nosuchcommand"]
        check(rc, "no row of the Results shows the failed command's message")
        if rc:
            before = set(titles())
            click(s.main, TEXT_LEFT + 20, row_y(rc[0] + 1))
            act()
            got = wait_for(lambda: set(titles()) - before, "the link r(199); opened nothing: %r" % titles())
            s.shot("results-link")
            print("the link opened", got)
            if window("^Orvex$"):
                # this build has no help files: a box says the search found nothing
                activate(window("^Orvex$"))
                key("Return")
                s.gone("^Orvex$")
        # The Help menu's Search... and Orvex Command... prompts.
        activate(s.main)
        choose("alt+h", "s")
        act()
        d = s.wait_title("^Keyword Search$")
        if d:
            focused(d)
            typed("nosuchword")
            key("Return")
            s.gone("^Keyword Search$")
            box = s.wait_title("^Orvex$")
            if box:
                focused(box)
                key("Return")
                s.gone("^Orvex$")
        for w in [window("^Untitled|^search ")]:
            if w:
                activate(w)
                key("alt+F4")
                s.gone("^Untitled|^search ")
        activate(s.main)
        choose("alt+h", "o")
        act()
        d = s.wait_title("^Orvex command$")
        if d:
            focused(d)
            key("Escape")
            s.gone("^Orvex command$")
        for w in [window("^Untitled|^help ")]:
            if w:
                activate(w)
                key("alt+F4")
                s.gone("^Untitled|^help ")
        panes()
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
