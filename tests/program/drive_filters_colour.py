"""The filter bars of the Review and Variables panes, a dialog box's colour
control and the notes window opened by notes_dlg, driven as a user drives
them on a desktop with a window manager.

Review and Variables: the caption's filter button shows the bar and gives
its box the keyboard; typed words narrow the list (letters compared without
case unless Match Case is on, a star is no wildcard, any word or, with Match
All, every word; Starts With, Ends With and Whole Words from the Configure
menu; the Variables pane searches the labels only while the Label column
shows); the box emptied shows every row again and keeps the keyboard; the
bar hidden shows every row and gives the keyboard to the Command window;
shown again it applies its text again; and after all this the Review still
follows each new command to the bottom of its list. The rows shown are read
by a click on the list, Ctrl+A and Ctrl+C (an empty list from a picture).

The colour control: its swatch shows the default colour; a click opens the
colour chooser at that colour; a colour typed there and confirmed shows in
the swatch and runs the control's onchange action; a colour added to the
custom colours is offered again by the next chooser; Cancel in the chooser
changes nothing; Copy and Submit give the command with the colour; Reset
brings the default back; a value that is no colour (blue 256) leaves the
swatch empty and a click on it opens no chooser.

notes_dlg: the notes window of a variable named by an abbreviation, a note
added with Add and Enter, another with Add and Submit, one deleted after the
question, Renumber, Close; the notes are then read back with the notes
command; the notes window of the data; a second variable name refused.
Usage: drive_filters_colour.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, active, active_title, check, click, failures, focused,  # noqa: E402
                           key, measure_until, menus_open, origin, same, titles, typed, wait_for, window, xdo)

orvex, work = sys.argv[1], sys.argv[2]
with open(os.path.join(work, "clr.dlg"), "w") as f:
    f.write("""VERSION 12.1
POSITION . . 300 120
OK ok1
CANCEL can1
SUBMIT sub1
RESET res1
COPY copy1
DIALOG main, label("Colour box")
BEGIN
  TEXT   tc   10 10 100 ., label("Line colour:")
  COLOR  cl  120 10  40 ., default(global drvcolour) onchange(script picked)
  EDIT   note 10 40 100 ., default(none)
  BUTTON bad 120 40  80 ., label("&Bad") onpush(script bad)
END
SCRIPT picked
BEGIN
  main.note.append "+"
END
SCRIPT bad
BEGIN
  main.cl.setvalue 1 2 256
END
PROGRAM command
BEGIN
  put "global drvpicked " main.cl " " main.note
END
""")

s = Session(orvex, work)
counts = {}


def act(part, n=1):
    """Counts the user actions driven, by the part of the program they drive."""
    counts[part] = counts.get(part, 0) + n


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout


def set_clipboard(text):
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text, text=True)


def pixels(win, x, y, w, h):
    """The screen's pixels over a rectangle of the window's inside, as (r, g, b) triples."""
    ox, oy = origin(win)
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, ox + x, oy + y),
                          "-depth", "8", "rgb:-"], capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]


def tap(win, x, y):
    """A click at (x, y) of the window's inside, in one request: the checks
    that follow wait for its effect."""
    xdo("mousemove", "--window", win, str(x), str(y), "click", "1")


def keys(*names):
    """Keys pressed one after the other, in one request."""
    xdo("key", "--clearmodifiers", *names)


def inked(win, area):
    """Whether any text is drawn in the area: a pixel darker than the lightest row backgrounds."""
    return any(max(p) < 120 for p in pixels(win, *area))


# Places in the main window's inside on a fresh desktop of 1280x1024.
COMMAND = (600, 600)
REVIEW_FUNNEL, REVIEW_EDIT, REVIEW_ERRORS, REVIEW_CONFIG = (166, 61), (60, 93), (133, 93), (188, 94)
REVIEW_FIRST, REVIEW_ROWS = (89, 140), (70, 133, 150, 378)   # first row; the Command column's rows
VARS_FUNNEL, VARS_EDIT, VARS_CONFIG = (1078, 61), (987, 89), (1100, 90)
VARS_FIRST, VARS_ROWS = (962, 132), (942, 125, 60, 130)
SELECTED, ROW = (179, 200, 232), 18   # the panes' selected rows; the height of a row
BAR = 31   # the filter bar's height: the lists' rows begin lower while it shows
# Places in the colour box and the notes window.
SWATCH, RESET, COPY, SUBMIT = (148, 27), (15, 143), (39, 143), (270, 143)
CHOOSER_PREVIEW, CUSTOM_FIRST = (270, 300), (22, 293)   # in the colour chooser
NOTES_ADD, NOTES_DELETE, NOTES_RENUMBER, NOTES_SUBMIT, NOTES_CLOSE, NOTES_FIRST = \
    (40, 219), (135, 219), (418, 219), (321, 395), (418, 395), (70, 43)


def run(line):
    """A line typed into the Command window after a click there and Escape (which empties it)."""
    if not same(active(), s.main):
        activate(s.main)
    tap(s.main, *COMMAND)
    keys("Escape")
    typed(line)
    keys("Return")
    # (the echo ends its line: a longer line echoed before is not this one)
    s.wait_log(". " + line + "\n")


def command_text():
    """The Command window's text, read through Ctrl+A and Ctrl+C in it."""
    set_clipboard("-")
    tap(s.main, *COMMAND)
    keys("ctrl+a", "ctrl+c")
    wait_for(lambda: clipboard() != "-", "the Command window's Ctrl+C copied nothing", 5)
    return clipboard()


def shown(first, rows, split):
    """The rows a pane lists: none when no text is drawn in its rows, else
    what Ctrl+A and Ctrl+C copy after a click on its first row."""
    if not inked(s.main, rows):
        return []
    set_clipboard("-")
    tap(s.main, *first)
    keys("ctrl+a", "ctrl+c")
    if not wait_for(lambda: clipboard() != "-", "Ctrl+C in the pane copied nothing", 5):
        return None
    return split(clipboard())


def review_rows(bar=True):
    first = REVIEW_FIRST if bar else (REVIEW_FIRST[0], REVIEW_FIRST[1] - BAR + 6)
    return shown(first, REVIEW_ROWS, lambda t: [x for x in t.replace("\r", "").split("\n") if x])


def variables_rows(bar=True):
    first = VARS_FIRST if bar else (VARS_FIRST[0], VARS_FIRST[1] - BAR)
    return shown(first, VARS_ROWS, lambda t: t.split())


def lists(read, want, what):
    """Waits until the pane lists the rows WANT."""
    seen = []
    if not wait_for(lambda: seen.append(read()) or seen[-1] == want, what, 10):
        print("    listed %r, not %r" % (seen[-1], want))


def filter_to(edit, text):
    """The pane's filter box clicked and its text replaced by TEXT."""
    tap(s.main, *edit)
    keys("ctrl+a", "BackSpace")
    if text:
        typed(text)


def config(at, *steps):
    """A choice from a pane's Configure menu by the arrow keys: a number of
    Down presses, Right (the submenu opens with its first item active),
    Return. The menus take the keys in their order, so they go in one request."""
    n = len(menus_open())
    tap(s.main, *at)
    if wait_for(lambda: len(menus_open()) > n, "the Configure menu did not open", 10):
        keys(*[k for st in steps for k in (["Down"] * st if isinstance(st, int) else [st])])
        wait_for(lambda: not menus_open(), "the Configure menu stayed open", 10)


def filter_cases(pane, at, edit, read, cases):
    """Each case: choices made in the pane's Configure menu, a filter text
    typed, the rows the pane then lists."""
    for menus, text, want, what in cases:
        for steps in menus:
            act(pane)
            config(at, *steps)
        act(pane, 2)
        filter_to(edit, text)
        lists(read, want, "%s %r (%s)" % (pane, text, what))


def emptied(pane, edit, rows, read, everything, text, narrowed):
    """The filter box emptied: the pane lists every row; the box keeps the
    keyboard, so TEXT typed next (with no click) narrows the list again:
    the row below the last one expected is left blank."""
    act(pane, 2)
    filter_to(edit, "")
    lists(read, everything, "%s emptied" % pane)
    act(pane, 2)
    filter_to(edit, "")
    typed(text)
    below = (rows[0], rows[1] + ROW * len(narrowed), rows[2], ROW - 2)
    check(wait_for(lambda: not inked(s.main, below), "%s emptied lost the keyboard: %r did not narrow the list" %
                   (pane, text), 10), "%s: the keyboard after the box was emptied" % pane)
    lists(read, narrowed, "%s %r after the box was emptied" % (pane, text))


def hidden(pane, edit, funnel):
    """The caption's filter button hides the bar the keyboard is in."""
    tap(s.main, *edit)
    act(pane)
    tap(s.main, *funnel)
    act(pane, 2)


GENS = ["generate price = 1", "generate mpg = 2", "generate Pmax = 3"]
LABEL = 'label variable mpg "Mileage PRICE"'
DISPLAYS = ["display %d" % i for i in range(1, 21)]
FAILS = "display nosuch1"


def review():
    """The Review's filter bar, from its caption's button."""
    # Enough commands that the list is longer than the pane, and one that fails.
    click(s.main, *COMMAND)
    for line in DISPLAYS + [FAILS]:
        typed(line)
        keys("Return")
    s.wait_log(". %s\nnosuch1 not found\nr(111);" % FAILS)
    act("Review filter")
    tap(s.main, *REVIEW_FUNNEL)
    # The box has the keyboard: the typed word narrows the list, letters
    # compared without their case.
    act("Review filter")
    typed("GEN")
    s.shot("review-gen")
    lists(review_rows, GENS, "the Review filtered by GEN")
    # Configure > Filter Matching: Contains, Starts With, Whole Words, Match Case, Match All.
    m_all, m_case, m_starts, m_words, m_contains = (1, "Right", 4, "Return"), (1, "Right", 3, "Return"), \
        (1, "Right", 1, "Return"), (1, "Right", 2, "Return"), (1, "Right", "Return")
    cases = [
        ([], "gen*", [], "a star is no wildcard"),
        ([], "price mpg", GENS[:2] + [LABEL], "any word"),
        ([m_all], "price mpg", [LABEL], "Match All: every word"),
        ([m_all, m_case], "PRICE", [LABEL], "Match Case"),
        ([m_case, m_starts], "gen", GENS, "Starts With"),
        ([], "price", [], "Starts With: not in the middle"),
        ([m_words], "mpg", [GENS[1], LABEL], "Whole Words"),
        ([], "mp", [], "Whole Words: not part of a word"),
    ]
    filter_cases("Review filter", REVIEW_CONFIG, REVIEW_EDIT, review_rows, cases)
    config(REVIEW_CONFIG, *m_contains)
    # Emptied, the box shows every command and keeps the keyboard.
    everything = ["log using drive.log, text", "set obs 2"] + GENS + [LABEL] + DISPLAYS + [FAILS]
    ones = [GENS[0]] + [d for d in DISPLAYS if "1" in d] + [FAILS]
    emptied("Review filter", REVIEW_EDIT, REVIEW_ROWS, review_rows, everything, "1", ones)
    # Show/Hide Errors: the failed command goes from the list.
    act("Review filter")
    tap(s.main, *REVIEW_ERRORS)
    lists(review_rows, ones[:-1], "the Review's filter 1 with errors hidden")
    # The bar hidden: every command listed (the failed one too), the
    # keyboard in the Command window.
    hidden("Review filter", REVIEW_EDIT, REVIEW_FUNNEL)
    typed("display 99")
    key("Return")
    s.wait_log(". display 99")
    followed("display 99", "after the filter bar was hidden")
    act("Review filter")
    # (The list scrolled to its end: the copy begins with the row clicked.)
    lists(lambda: sorted(review_rows(False) or []), sorted(everything + ["display 99"]),
          "the Review with its filter bar hidden")
    # Shown again, the bar applies its text and hides the errors again;
    # errors shown and the box emptied, every command comes back, and the
    # next command is followed to the bottom.
    act("Review filter")
    tap(s.main, *REVIEW_FUNNEL)
    lists(review_rows, ones[:-1], "the Review's filter shown again")
    act("Review filter", 3)
    tap(s.main, *REVIEW_ERRORS)
    filter_to(REVIEW_EDIT, "")
    run("display 100")
    followed("display 100", "after the filter was emptied")
    s.shot("review-followed")
    act("Review filter")
    tap(s.main, *REVIEW_FUNNEL)


def followed(line, when):
    """The newest command is the Review's selected row, on screen at the
    bottom of the list: a click on the selected row puts LINE into the
    Command window."""
    area = (REVIEW_ROWS[0], 101, REVIEW_ROWS[2], 440)
    band = []

    def selected_rows():
        px = pixels(s.main, *area)
        w = area[2]
        ys = [i // w for i, p in enumerate(px) if all(abs(c - want) < 12 for c, want in zip(p, SELECTED))]
        if ys:
            band[:] = ys
        return ys

    if not wait_for(selected_rows, "%s: no selected row of the Review is on screen" % when, 10):
        return
    # the Review scrolls to the row when it gets to it
    measure_until(selected_rows, lambda ys: bool(ys) and min(ys) > 300)
    check(min(band) > 300, "%s: the Review did not scroll to the newest command (its row is at %d)" %
          (when, min(band) + area[1]))
    click(s.main, area[0] + 20, area[1] + (min(band) + max(band)) // 2)
    got = command_text()
    check(got == line, "%s: the Review's lowest selected row is %r, not the newest command %r" % (when, got, line))


def variables():
    """The Variables pane's filter bar, from its caption's button."""
    act("Variables filter")
    tap(s.main, *VARS_FUNNEL)
    act("Variables filter")
    typed("PRICE")
    s.shot("variables-price")
    lists(variables_rows, ["price", "mpg"], "the Variables filtered by PRICE (the name, and the label)")
    # Configure > Filter Matching: Contains, Starts With, Whole Words, Ends
    # With, Match Case; Configure > Columns > Label.
    m_starts, m_words, m_ends, m_contains, m_case, label = (1, "Right", 1, "Return"), (1, "Right", 2, "Return"), \
        (1, "Right", 3, "Return"), (1, "Right", "Return"), (1, "Right", 4, "Return"), (2, "Right", 1, "Return")
    cases = [
        ([], "p*", [], "a star is no wildcard"),
        ([m_starts], "p", ["price", "Pmax"], "Starts With, without case"),
        ([m_ends], "x", ["Pmax"], "Ends With"),
        ([m_words], "mileage", ["mpg"], "Whole Words in the label"),
        ([m_contains, m_case], "PRICE", ["mpg"], "Match Case"),
        ([m_case, label], "PRICE", ["price"], "the Label column hidden: labels not searched"),
    ]
    filter_cases("Variables filter", VARS_CONFIG, VARS_EDIT, variables_rows, cases)
    config(VARS_CONFIG, *label)
    # A new variable: the list, refreshed after the command, keeps the filter.
    act("Variables filter", 2)
    filter_to(VARS_EDIT, "PRICE")
    run("generate price2 = 1")
    run("generate weight = 1")
    lists(variables_rows, ["price", "mpg", "price2"], "the Variables' filter after new variables")
    # Emptied: every variable, the keyboard kept.
    emptied("Variables filter", VARS_EDIT, VARS_ROWS, variables_rows, ["price", "mpg", "Pmax", "price2", "weight"],
            "mp", ["mpg"])
    # Hidden: all variables, and the Command window has the keyboard.
    hidden("Variables filter", VARS_EDIT, VARS_FUNNEL)
    key("Escape")
    typed("display 6*7")
    key("Return")
    s.wait_log(". display 6*7\n42")
    lists(lambda: variables_rows(False), ["price", "mpg", "Pmax", "price2", "weight"],
          "the Variables with the filter bar hidden")
    s.shot("variables-hidden")


def colour():
    """The colour control of the box's own .dlg file."""
    run('global drvcolour "0 128 255"')
    act("colour control")
    run("_dialog show clr")
    box = s.wait_title("^Colour box$")
    if not box:
        return
    focused(box, "the colour box does not have the keyboard (%r has it)" % active_title())

    def swatch():
        px = pixels(window("^Colour box$"), SWATCH[0] - 3, SWATCH[1] - 3, 6, 6)
        return px[0] if px and all(p == px[0] for p in px) else None

    def copied():
        set_clipboard("-")
        tap(window("^Colour box$"), *COPY)
        wait_for(lambda: clipboard() != "-", "Copy put nothing on the clipboard", 10)
        return clipboard().strip()

    wait_for(lambda: swatch() == (0, 128, 255), "the swatch does not show the default 0 128 255: %r" % (swatch(),), 10)
    s.shot("colour-box")
    # The chooser: a colour typed in its HTML box, then OK.
    act("colour control", 5)
    tap(box, *SWATCH)
    chooser = s.wait_title("^Select Color$")
    if chooser:
        focused(chooser, "the colour chooser does not have the keyboard (%r has it)" % active_title())
        s.shot("chooser")
        # It opens at the control's colour: its preview shows it.
        wait_for(lambda: set(pixels(chooser, CHOOSER_PREVIEW[0], CHOOSER_PREVIEW[1], 6, 6)) == {(0, 128, 255)},
                 "the chooser did not open at 0 128 255", 10)
        keys("alt+h", "ctrl+a")
        typed("#ff8000")
        # Add to Custom Colors (its button pressed with Alt+A shows it among
        # them) keeps it for the next chooser; Enter presses OK.
        keys("alt+a")
        wait_for(lambda: set(pixels(chooser, CUSTOM_FIRST[0], CUSTOM_FIRST[1], 4, 4)) == {(255, 128, 0)},
                 "Add to Custom Colors did not show the colour among them", 10)
        key("Return")
        s.gone("^Select Color$")
    wait_for(lambda: swatch() == (255, 128, 0), "the swatch does not show the chosen 255 128 0: %r" % (swatch(),), 10)
    act("colour control")
    got = copied()
    check(got == "global drvpicked 255 128 0 none+", "Copy after a colour was chosen: %r" % got)
    # Opened again, the chooser offers the custom colour; Cancel there
    # changes nothing, and onchange does not run.
    act("colour control", 3)
    tap(box, *SWATCH)
    chooser = s.wait_title("^Select Color$")
    if chooser:
        focused(chooser)
        wait_for(lambda: set(pixels(chooser, CUSTOM_FIRST[0], CUSTOM_FIRST[1], 4, 4)) == {(255, 128, 0)},
                 "the custom colour added is not offered again", 10)
        key("Escape")
        s.gone("^Select Color$")
    act("colour control")
    got = copied()
    check(got == "global drvpicked 255 128 0 none+", "Copy after the chooser was cancelled: %r" % got)
    # Submit runs the command; the box stays.
    act("colour control")
    tap(box, *SUBMIT)
    s.wait_log(". global drvpicked 255 128 0 none+")
    # Reset: the default colour again.
    act("colour control")
    tap(window("^Colour box$"), *RESET)
    wait_for(lambda: swatch() == (0, 128, 255), "Reset did not bring the default colour back: %r" % (swatch(),), 10)
    act("colour control")
    got = copied()
    check(got == "global drvpicked 0 128 255 none", "Copy after Reset: %r" % got)
    # Blue 256 is no colour: the swatch shows only its frame, and a click on
    # it opens no chooser (the Copy that follows it works, and nothing came up).
    act("colour control", 3)
    box = window("^Colour box$")
    focused(box)
    key("alt+b")
    wait_for(lambda: swatch() not in (None, (0, 128, 255)), "the swatch still shows a colour for 1 2 256", 10)
    s.shot("no-colour")
    tap(box, *SWATCH)
    got = copied()
    check(got == "global drvpicked 1 2 256 none", "Copy after the value 1 2 256: %r" % got)
    check(not window("^Select Color$"), "a click on a swatch that is no colour opened the chooser")
    key("Escape")
    s.gone("^Colour box$")


def notes():
    """notes_dlg: the notes windows of a variable and of the data."""
    act("notes_dlg")
    run("notes_dlg mp")
    nd = s.wait_title("^Notes for mpg$")
    if not nd:
        return
    focused(nd, "the notes window does not have the keyboard (%r has it)" % active_title())
    # Add, a text, Enter: the note is queued, echoed and listed.
    act("notes_dlg", 3)
    tap(nd, *NOTES_ADD)
    typed("first note")
    key("Return")
    s.wait_log(". notes mpg: first note")
    # The keyboard is on Add again: Space adds a second note, Submit sends it.
    act("notes_dlg", 3)
    focused(nd)
    key("space")
    typed("second TS note")
    tap(nd, *NOTES_SUBMIT)
    s.wait_log(". notes mpg: second TS note")
    s.shot("notes")
    # The first note deleted after the question, then Renumber.
    act("notes_dlg", 3)
    tap(nd, *NOTES_FIRST)
    tap(nd, *NOTES_DELETE)
    if s.wait_title("^Remove notes$"):
        key("alt+y")
        s.wait_log(". notes drop mpg in 1")
    act("notes_dlg")
    focused(nd)
    tap(nd, *NOTES_RENUMBER)
    s.wait_log(". notes renumber mpg")
    act("notes_dlg")
    tap(nd, *NOTES_CLOSE)
    s.gone("^Notes for mpg$")
    # The notes in the data: the second note, numbered 1.
    run("notes mpg")

    def listed():
        text = s.log_text()
        return text[text.rfind(". notes mpg\n"):]
    wait_for(lambda: re.search(r"mpg:\n +1\.  second  ?[0-9]+ [A-Z][a-z]+ [0-9]{4} [0-9:]+ note\n", listed()) and
             "first note" not in listed(), lambda: "the notes of mpg after the window: %r" % listed(), 10)
    # The notes of the data.
    act("notes_dlg")
    run("notes_dlg")
    dd = s.wait_title("^Notes for Data$")
    if dd:
        focused(dd)
        act("notes_dlg", 4)
        tap(dd, *NOTES_ADD)
        typed("data note")
        key("Return")
        s.wait_log(". notes _dta: data note")
        focused(dd)
        key("Escape")
        s.gone("^Notes for Data$")
        run("notes _dta")
        s.wait_log("_dta:\n   1.  data note", 10)
    # Two names: refused, no window.
    act("notes_dlg")
    run("notes_dlg price mpg")
    s.wait_log("r(198);")
    check(not [t for t in titles() if t.startswith("Notes for")], "notes_dlg with two names opened %r" % titles())


try:
    if s.main:
        for line in ["set obs 2"] + GENS + [LABEL]:
            run(line)
        review()
        variables()
        colour()
        notes()
finally:
    s.shot("end")
    s.close()
for part in sorted(counts):
    print("%s: %d actions driven" % (part, counts[part]))
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
