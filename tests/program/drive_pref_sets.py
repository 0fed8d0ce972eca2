"""Edit > Preferences driven as a user drives it, on a desktop with a window
manager, in one of three drives (ORVEX_PREFS_DRIVE):
- sets (the default): a window preference set saved under a name (the
  Review pane closed and the Results colours changed first), the names the
  new-set dialog refuses, the built-in Widescreen arrangement, the set
  loaded back (read from a picture of the screen), a second set saved again
  from the Save menu and deleted (No, then Yes: gone from the Delete menu
  and from the preference file), and the set after a restart;
- graph: the Graph Preferences sheet from a user menu, from a graph's
  context menu (Apply, Cancel) and from the main menu (a setting of each
  page, Apply, OK), the graph printed to a file, copied and drawn again
  with them, and the settings after a restart;
- arrangements: the six built-in arrangements of the Load menu, and a set
  keeping the Do-file Editor's settings.
Usage: drive_pref_sets.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, click, failures, focused, geometry, key,  # noqa: E402
                           measure_until, menus_open, origin, titles, typed, wait_for, window, xdo)

orvex, work = sys.argv[1], sys.argv[2]
actions = 0
PREFS = os.path.join(work, "config", "orvex", "orvex12.prefs")

# Places inside the main window at its first-start size and arrangement.
REVIEW_CLOSE = (216, 62)     # the Review pane's close button
REVIEW_BODY = (150, 380)     # inside the Review pane's list, below its rows
RESULTS_BODY = (600, 430)    # the Results window, below its text
# The Edit menu's Preferences submenu (its last item) holds these submenus.
LOAD, SAVE, DELETE = (2, "Right"), (3, "Right"), (4, "Right")


def act():
    global actions
    actions += 1


def walk(*steps):
    """Edit > Preferences and the steps after it by the keyboard: a number
    is that many Down presses (sent at once), "Right" opens a submenu and
    waits for it; the popups left open are returned, newest last."""
    activate(s.main)
    key("alt+e")
    wait_for(lambda: menus_open(), "the Edit menu did not open", 10)
    opened = []
    for st in ("Up", "Right") + steps:
        if isinstance(st, int):
            xdo("key", "--delay", "40", *["Down"] * st)
        elif st == "Right":
            before = set(menus_open())
            key("Right")
            wait_for(lambda: len(menus_open()) > len(before), "the submenu did not open", 10)
            opened += [m for m in menus_open() if m not in before]
        else:
            key(st)
    return opened


def menu(*steps):
    """Edit > Preferences > ..., the last step choosing an item."""
    act()
    walk(*steps)
    wait_for(lambda: not menus_open(), "the menu stayed open", 10)


def colour(win, at, size=8):
    """The mean red, green and blue of a small box of the window's inside, from a picture of the screen."""
    x0, y0 = origin(win)
    crop = "%dx%d+%d+%d" % (size, size, x0 + at[0], y0 + at[1])
    out = subprocess.run(["import", "-window", "root", "-crop", crop, "txt:-"], capture_output=True, text=True).stdout
    px = [tuple(int(v) for v in m) for m in re.findall(r"\(\s*([0-9]+),\s*([0-9]+),\s*([0-9]+)", out)]
    return tuple(sum(p[i] for p in px) // len(px) for i in range(3)) if px else (-1, -1, -1)


def drawn(at, holds):
    """The colour of a box of the main window once holds(colour) is true,
    read again while it is not (the window draws a change when it gets to
    it); the last one read after 15 seconds."""
    return measure_until(lambda: colour(s.main, at), holds)


def dark(c):
    return 0 <= max(c) < 80


def light(c):
    return min(c) > 200


def sections():
    try:
        with open(PREFS) as f:
            return re.findall(r"^\[(.*)\]$", f.read(), re.M)
    except OSError:
        return []


def stored(name):
    """Whether the preference file holds anything of the set."""
    return any(x == "DockingPaneLayouts/" + name or x.startswith("MultipleWinPrefs/%s/" % name) or
               x.startswith(name + "-") for x in sections())


def submenu_height(*steps):
    """The height of the submenu the steps open (then every menu closed)."""
    act()
    opened = walk(*steps)
    h = geometry(opened[-1])[3] if opened else 0
    xdo("key", "--delay", "40", *["Escape"] * 4)
    wait_for(lambda: not menus_open(), "the menus stayed open", 10)
    return h


def new_set(name):
    """Save Preference Set > New Preference Set..., the name typed, Return."""
    menu(*SAVE, "Return")
    d = s.wait_title("^Define New Preference Set$")
    if d:
        focused(d)
        typed(name)
        key("Return")
    return d


def refused(name):
    """The new-set dialog refuses the name: its message box (a picture of it), then the dialog again, closed
    by Escape."""
    if not new_set(name):
        return
    box = s.wait_title("^Orvex$")
    if box:
        s.shot("refused-" + name)
        focused(box)
        key("Return")
        s.gone("^Orvex$")
    d = s.wait_title("^Define New Preference Set$")
    if d:
        focused(d)
        key("Escape")
        s.gone("^Define New Preference Set$")


def setting(line, pattern):
    """What the command prints, matched by the pattern (its first group)."""
    s.command(line)
    m = re.findall(pattern, s.log_text().split(". " + line)[-1], re.M)
    return m[0].strip() if m else None


def graph_prefs():
    menu(1, "Return")
    w = s.wait_title("^Graph Preferences$")
    if w:
        focused(w)
    return w


def sheet_button(w, which):
    """Clicks the Graph Preferences sheet's OK, Cancel or Apply button (the bottom row, right-aligned)."""
    act()
    _, _, width, height = geometry(w)
    click(w, width - {"OK": 224, "Cancel": 138, "Apply": 51}[which], height - 24)


def edit_field(w, at, text):
    """A triple click selects the edit's text, which the typed text replaces."""
    act()
    xdo("mousemove", "--window", w, str(at[0]), str(at[1]))
    xdo("click", "--repeat", "3", "--delay", "60", "1")
    typed(text)


def printed(name):
    """Prints the graph to a file (the printer's page: a picture in a PDF):
    the picture's width and its number of pixels that are not grey."""
    s.command("translate @Graph %s, translator(Graph2prn) replace" % name)
    act()
    try:
        with open(os.path.join(work, name), "rb") as f:
            data = f.read()
    except OSError:
        return (0, 0)
    m = re.search(rb"/Width ([0-9]+).*?stream\r?\n", data, re.S)
    if not m:
        return (0, 0)
    try:
        px = zlib.decompress(data[m.end():data.index(b"endstream", m.end())])
    except zlib.error:
        return (int(m.group(1)), -1)
    red, green, blue = px[0::3], px[1::3], px[2::3]
    return int(m.group(1)), sum(r != g or g != b for r, g, b in zip(red, green, blue))


def clipboard_targets():
    return subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"], capture_output=True,
                          text=True).stdout.split()


# Places inside the Graph Preferences sheet.
TAB = {"General": (46, 23), "Printer": (115, 23), "Clipboard": (187, 23)}
SCHEME_BOX, FONT_BOX, TABS_BOX = (182, 56), (182, 84), (29, 111)
MAG_EDIT, COLOUR_BOX = (205, 84), (205, 56)
RESX_EDIT, WMF_BUTTON = (205, 168), (29, 249)


def pref_sets():
    """A set saved, refused names, the set loaded back after the built-in
    arrangement, a second set saved again and deleted."""
    # The arrangement and colours of the set: the Review pane closed,
    # the Results window in the Classic colours (General Preferences).
    act()
    click(s.main, *REVIEW_CLOSE)
    menu("Return")
    g = s.wait_title("^General Preferences$")
    if g:
        focused(g)
        act()
        click(g, 275, 56)
        key("Down", "Down", "Return")
        _, _, gw, gh = geometry(g)
        click(g, gw - 223, gh - 26)
        s.gone("^General Preferences$")
    check(dark(drawn(RESULTS_BODY, dark)), "the Classic colours did not reach the Results window")
    check(dark(drawn(REVIEW_BODY, dark)), "the Review pane did not close")
    new_set("Talk")
    s.gone("^Define New Preference Set$")
    wait_for(lambda: stored("Talk"), "the set Talk is not in the preference file", 10)
    s.shot("set-saved")
    one_set = submenu_height(*DELETE)
    # An empty name does nothing: no message, no set.
    if new_set(""):
        s.gone("^Define New Preference Set$")
        check(not window("^Orvex$"), "an empty set name showed a message")
    refused("Talk")  # "Name already in use"
    refused("NormalLayout")  # "Name is reserved."
    # The built-in arrangement: the panes and colours of a first start.
    menu(*LOAD, "Return")
    wait_for(lambda: light(colour(s.main, RESULTS_BODY)), "Widescreen Layout did not reset the Results colours")
    check(not dark(drawn(REVIEW_BODY, lambda c: not dark(c))), "Widescreen Layout did not bring the Review pane back")
    s.shot("widescreen")
    # The set loaded back: Review closed, Classic colours.
    menu(*LOAD, 6, "Return")
    wait_for(lambda: dark(colour(s.main, RESULTS_BODY)), "loading Talk did not bring its Results colours back")
    check(dark(drawn(REVIEW_BODY, dark)), "loading Talk showed the Review pane")
    s.shot("talk-loaded")
    # A second set, deleted: No keeps it, Yes removes it.
    new_set("Wide")
    s.gone("^Define New Preference Set$")
    wait_for(lambda: stored("Wide"), "the set Wide is not in the preference file", 10)
    check(submenu_height(*DELETE) > one_set, "the Delete menu does not list the second set")
    # Saved again from the Save menu in the built-in arrangement: the set
    # holds that now, and Talk still its own.
    menu(*LOAD, "Return")
    wait_for(lambda: light(colour(s.main, RESULTS_BODY)), "Widescreen Layout did not reset the Results colours")
    menu(*SAVE, 2, "Return")
    menu(*LOAD, 6, "Return")
    wait_for(lambda: dark(colour(s.main, RESULTS_BODY)), "loading Talk after saving Wide did not bring its colours")
    menu(*LOAD, 7, "Return")
    wait_for(lambda: light(colour(s.main, RESULTS_BODY)), "Wide saved again still holds its old Results colours")
    check(not dark(drawn(REVIEW_BODY, lambda c: not dark(c))), "Wide saved again still holds its old arrangement")
    s.shot("wide-saved-again")
    for answer in ("n", "y"):
        menu(*DELETE, 1, "Return")
        q = s.wait_title("^Orvex$")
        if q:
            s.shot("delete-question")
            focused(q)
            key("alt+" + answer)
            s.gone("^Orvex$")
        if answer == "n":
            check(stored("Wide"), "No to the delete question deleted the set")
    wait_for(lambda: not stored("Wide"), "Yes left the set Wide in the preference file", 10)
    check(stored("Talk"), "deleting Wide deleted Talk")
    check(submenu_height(*DELETE) == one_set, "the Delete menu still lists the deleted set")
    # The session ends in Wide's arrangement (the Results colours of a first
    # start), which is what the next one starts with.


def pref_sets_kept():
    check(light(drawn(RESULTS_BODY, light)), "the restart did not start with the arrangement the program ended in")
    menu(*LOAD, 6, "Return")
    wait_for(lambda: dark(colour(s.main, RESULTS_BODY)), "Talk's colours did not come back after a restart")
    check(dark(drawn(REVIEW_BODY, dark)), "Talk showed the Review pane after a restart")
    s.shot("talk-after-restart")


def graph_preferences():
    """The sheet from a user menu, then over a graph window from its context
    menu (Cancel) and from the main menu (each page changed, Apply, OK)."""
    # A user menu's item running the built-in action newgprefs opens the
    # sheet too (no graph window yet); Escape closes it.
    s.command('window menu append item "qvUser" "Graph &Preferences" "XEQ newgprefs"')
    s.command("window menu refresh")
    act()
    activate(s.main)
    choose("alt+u", "p")
    w = s.wait_title("^Graph Preferences$")
    if w:
        focused(w)
        s.shot("graph-prefs-user-menu")
        key("Escape")
        s.gone("^Graph Preferences$")
    # The Graph Preferences sheet over a graph window.
    # The printer draws in colour (a scheme with coloured pens) until the
    # sheet's colour mapping says otherwise.
    for line in ["translator set Graph2prn scheme whitebg", "set obs 5", "generate x = _n",
                 "graph7 x x, connect(l) pen(2)"]:
        s.command(line)
    act()
    gwin = s.wait_title("^Graph$")
    before = printed("before.prn")
    # Opened from the graph's context menu (Preferences...): Cancel drops a
    # change, applied or not.
    w = None
    if gwin:
        act()
        activate(gwin)
        _, _, gw, gh = geometry(gwin)
        choose(lambda: click(gwin, gw // 2, gh // 2 + 40, 3), "Up", "Up", "Return")
        w = s.wait_title("^Graph Preferences$")
    if w:
        focused(w)
        act()
        click(w, *TAB["Printer"])
        edit_field(w, MAG_EDIT, "150")
        s.shot("graph-prefs-printer")
        sheet_button(w, "Apply")  # Cancel puts back what the sheet opened with, Apply or not
        sheet_button(w, "Cancel")
        s.gone("^Graph Preferences$")
        check(setting("translator query Graph2prn", r"\bmag \| ([0-9]+)") == "100",
              "Cancel kept the printer magnification")
    w = graph_prefs()
    if w:
        # General: the scheme of the work folder's scheme file, graphs as tabs.
        act()
        click(w, *SCHEME_BOX)
        key("Home", "Return")
        act()
        click(w, *FONT_BOX)
        key("Down", "Return")
        act()
        click(w, *TABS_BOX)
        s.shot("graph-prefs-general")
        sheet_button(w, "Apply")
        # Printer: magnification and colour mapping.
        act()
        click(w, *TAB["Printer"])
        edit_field(w, MAG_EDIT, "150")
        act()
        click(w, *COLOUR_BOX)
        key("Down", "Down", "Return")
        s.shot("graph-prefs-printer-changed")
        # Clipboard: resolution and the metafile kind.
        act()
        click(w, *TAB["Clipboard"])
        edit_field(w, RESX_EDIT, "200")
        act()
        click(w, *WMF_BUTTON)
        s.shot("graph-prefs-clipboard")
        sheet_button(w, "OK")
        s.gone("^Graph Preferences$")
        # The sheet belonged to the graph window, which has the keyboard now.
        if gwin:
            focused(gwin)
    check(setting("display c(scheme)", r"^(\S+)$") == "plain", "OK did not keep the scheme")
    check(setting("display c(autotabgraphs)", r"^(\S+)$") == "on", "OK did not keep graphs as tabs")
    check(setting("display c(printcolor)", r"^(\S+)$") == "gs1", "OK did not keep the printer colour mapping")
    face = setting("gprefs query window", r"^ +fontface \| (.*)$")
    check(face not in (None, "Arial"), "OK did not keep the graph font: %r" % face)
    # The printed page of the graph is half as large again, and grey.
    after = printed("page.prn")
    check(before[0] == 1800 and before[1] > 0, "the page printed first is not in colour at 1800 pixels: %r" %
          (before,))
    check(after == (2700, 0), "the printed page did not use the magnification 150 and Grayscale 1: %r" % (after,))
    # A graph copied from its window is a Windows Metafile now.
    if gwin:
        act()
        activate(gwin)
        _, _, gw, gh = geometry(gwin)
        choose(lambda: click(gwin, gw // 2, gh // 2 + 40, 3), "Down", "Down", "Return")
        wait_for(lambda: "image/x-wmf" in clipboard_targets(), "the copied graph is not a WMF: %r" %
                       clipboard_targets(), 10)
    # A second graph joins the first as a tab: still one graph window.
    s.command("graph7 x x, name(second)")
    act()
    check(len([t for t in titles() if t.startswith("Graph")]) == 1,
          "the second graph did not open as a tab: %r" % titles())
    s.shot("graph-tabs")
    return face


def graph_preferences_kept(face):
    check(setting("display c(scheme)", r"^(\S+)$") == "plain", "the scheme was not kept after a restart")
    check(setting("display c(autotabgraphs)", r"^(\S+)$") == "on", "graphs as tabs were not kept")
    check(setting("translator query Graph2prn", r"\bmag \| ([0-9]+)") == "150",
          "the printer magnification was not kept after a restart")
    check(setting("translator query Graph2wmf", r"\bresx \| ([0-9]+)") == "200",
          "the clipboard resolution was not kept after a restart")
    check(setting("gprefs query window", r"^ +fontface \| (.*)$") == face,
          "the graph font was not kept after a restart")


def maximised(win):
    state = subprocess.run(["xprop", "-id", win, "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return "_NET_WM_STATE_MAXIMIZED_HORZ" in state and "_NET_WM_STATE_MAXIMIZED_VERT" in state


def arrangements():
    """The built-in arrangements of the Load menu, each in turn: the frame's
    width (on this wide screen) or its maximised state, and the Command
    window's keyboard afterwards (a typed line runs)."""
    width = geometry(s.main)[2]  # the first start's width, the saved one
    rows = [  # (item, name, width wanted or None for maximised)
        (0, "widescreen", width), (1, "combined", width - 230), (2, "compact", width - 442),
        (3, "presentation-1024", None), (4, "presentation-1024-large", None), (5, "presentation-800", None)]
    for item, name, wanted in rows:
        menu(*LOAD, item, "Return")
        if wanted is None:
            wait_for(lambda: maximised(s.main), "%s did not maximise the frame" % name, 10)
        else:
            wait_for(lambda: not maximised(s.main) and geometry(s.main)[2] == wanted,
                     "%s gave the frame the width %d, not %d" % (name, geometry(s.main)[2], wanted), 10)
        s.shot(name)
        act()
        typed('display "after %s"' % name)
        key("Return")
        s.wait_log('. display "after %s"' % name)


def coloured(win, box=(40, 75, 300, 30)):
    """The number of green or red pixels (a comment, a string) among the Do-file Editor's first lines."""
    x0, y0 = origin(win)
    crop = "%dx%d+%d+%d" % (box[2], box[3], x0 + box[0], y0 + box[1])
    out = subprocess.run(["import", "-window", "root", "-crop", crop, "txt:-"], capture_output=True, text=True).stdout
    n = 0
    for r, g, b in re.findall(r"\(\s*([0-9]+),\s*([0-9]+),\s*([0-9]+)", out):
        r, g, b = int(r), int(g), int(b)
        n += (g > r + 50 and g > b + 50) or (r > g + 60 and r > b + 60)
    return n


def editor_with_lines(name):
    """The Do-file Editor on a do-file of the work folder holding a comment and a string."""
    with open(os.path.join(work, name), "w") as f:
        f.write('* a star comment\ndisplay "text string"\n')
    s.command("doedit " + name)
    return s.wait_title("^Do-file Editor - %s$" % re.escape(name))


def editor_settings_in_a_set():
    """A set keeps the Do-file Editor's settings: Syntax highlighting turned
    off (its Preferences), the set saved, the built-in arrangement's reset
    (a second editor colours again), the set loaded: the open editors are
    plain."""
    ed = editor_with_lines("first.do")
    if not ed:
        return
    focused(ed)
    wait_for(lambda: coloured(ed) > 20, "the Do-file Editor does not colour a comment and a string")
    act()
    choose("alt+t", "Up", "Return")
    prefs = s.wait_title("^Do-file Editor Preferences$")
    if prefs:
        focused(prefs)
        click(prefs, 94, 134)  # Syntax highlighting
        key("Return")
        s.gone("^Do-file Editor Preferences$")
    wait_for(lambda: coloured(ed) == 0, "Syntax highlighting off left the text coloured")
    new_set("Plain")
    s.gone("^Define New Preference Set$")
    menu(*LOAD, "Return")
    second = editor_with_lines("second.do")
    if not second:
        return
    focused(second)
    wait_for(lambda: coloured(second) > 20, "after the built-in arrangement's reset a new editor does not colour")
    s.shot("editor-after-reset")
    menu(*LOAD, 6, "Return")
    activate(second)
    wait_for(lambda: coloured(second) == 0, "loading the set did not turn the open editor's highlighting off")
    s.shot("editor-set-loaded")


# ORVEX_PREFS_DRIVE=graph drives the Graph Preferences, =arrangements the
# built-in arrangements, anything else the preference sets (tests that run
# side by side).
mode = os.environ.get("ORVEX_PREFS_DRIVE", "sets")
graph = mode == "graph"
if graph:
    # A scheme file in the work folder (on the ado-path): the General page lists "Plain".
    with open(os.path.join(work, "scheme-plain.scheme"), "w") as f:
        f.write("* a scheme of the drive's own\n")
kept = None
s = Session(orvex, work)
try:
    if s.main:
        if mode == "arrangements":
            arrangements()
            editor_settings_in_a_set()
        elif graph:
            kept = graph_preferences()
        else:
            pref_sets()
        act()
        s.command("exit, clear", wait=False)
        check(wait_for(lambda: s.p.poll() is not None, "exit, clear did not end the program", 30),
              "the program is still running")
finally:
    s.close()

if mode == "arrangements":
    print("actions driven:", actions)
    sys.exit(1 if failures else 0)

# The program started anew in the same home folder (a log of its own).
if os.path.exists(os.path.join(work, "drive.log")):
    os.replace(os.path.join(work, "drive.log"), os.path.join(work, "drive-first.log"))
s = Session(orvex, work)
try:
    if s.main:
        if graph:
            graph_preferences_kept(kept)
        else:
            pref_sets_kept()
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
