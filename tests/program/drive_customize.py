"""The command bars' Customize sheet in two tool frames as a user reaches
it: a right click on the frame's bar, "Customize..." (the menu's last item),
then keys alone. In the Do-file Editor the Options page's Large icons is
ticked and the sheet cancelled (nothing is kept), then ticked again and
OKed (the bar's buttons grow and the options are kept). In the Data Editor
the Toolbars page's Data bar is unticked and OKed: the bar is gone, that is
kept, and the menu bar, loaded again, still opens.
Usage: drive_customize.py ORVEX WORKDIR (DISPLAY set)."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, click, failures, focused, key, menus_open,  # noqa: E402
                           titles, wait_for)

orvex, work = sys.argv[1], sys.argv[2]
s = Session(orvex, work)
prefs_file = os.path.join(work, "config", "orvex", "orvex12.prefs")


def kept(section, name):
    """A value of the preference file, None when it holds none."""
    try:
        with open(prefs_file) as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    inside = False
    for line in lines:
        if line.startswith("[") and line.endswith("]"):
            inside = line[1:-1] == section
        elif inside and line.startswith(name + "="):
            return line[len(name) + 1:]
    return None


def open_sheet(win, what):
    """The bar's right-click menu, its last item: the sheet, with the keyboard."""
    activate(win)
    choose(lambda: click(win, 400, 34, 3), "Up", "Return")
    sheet = s.wait_title("^Customize$")
    if sheet:
        focused(sheet, "the sheet of %s did not get the keyboard" % what)
    return sheet


try:
    ed = None
    if s.main:
        s.command("doedit")
        ed = s.wait_title("^Do-file Editor")
    if ed:
        focused(ed, "the Do-file Editor did not take the keyboard")
        # Large icons ticked on the Options page: Escape keeps nothing,
        # Return keeps the options.
        for closer, want in [("Escape", None), ("Return", "1,1,1")]:
            if not open_sheet(ed, "the Do-file Editor"):
                break
            key("alt+o")
            key("alt+l")
            s.shot("doedit-options")
            key(closer)
            s.gone("^Customize$")
            check(wait_for(lambda: kept("DoEditor", "CommandBarOptions") == want,
                           "the options kept: %r" % kept("DoEditor", "CommandBarOptions"), 10),
                  "%s left the options kept as %r" % (closer, kept("DoEditor", "CommandBarOptions")))
        if kept("DoEditor", "CommandBarOptions"):
            time.sleep(0.3)
            s.shot("doedit-large-icons")

    de = None
    if s.main:
        s.command("set obs 3")
        s.command("generate x = _n")
        s.command("edit")
        de = s.wait_title("^Data Editor")
    if de:
        focused(de, "the Data Editor did not take the keyboard")
        sheet = open_sheet(de, "the Data Editor")
        if sheet:
            # The Toolbars page, its list of bars: the second, Data, unticked.
            key("alt+t")
            key("alt+b")
            key("Home", "Down", "space")
            s.shot("de-toolbars")
            key("Return")
            s.gone("^Customize$")
            check(wait_for(lambda: kept("DataEditor", "CommandBar Data Shown") == "0",
                           "the Data bar kept as %r" % kept("DataEditor", "CommandBar Data Shown"), 10),
                  "OK did not keep the Data bar hidden")
            time.sleep(0.3)
            s.shot("de-no-data-bar")
            # The menu bar loaded again still opens its menus.
            activate(de)
            n = len(menus_open())
            key("alt+f")
            check(wait_for(lambda: len(menus_open()) > n, "File did not open", 10),
                  "the Data Editor's menu bar did not open after Customize")
            key("Escape")
            wait_for(lambda: not menus_open(), "the File menu stayed open", 10)
    print("frames driven:", titles())
finally:
    s.close()
sys.exit(1 if failures else 0)
