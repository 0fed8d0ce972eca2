"""Edit > Preferences > General Preferences driven as a user drives it, on a
desktop with a window manager: the sheet opened from the main window's menu,
each page shown in turn (Ctrl+Tab, a picture of each), a setting of the
Internet page applied and then put back by Cancel, applied and kept by OK,
one changed and dropped by Cancel, one changed and kept by OK, and the kept
ones found again
after the program is started anew. The settings are read back with
`display c(...)` in the Command window.
Usage: drive_prefs_sheet.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, click, failures, focused, geometry, key,  # noqa: E402
                           wait_for)

orvex, work = sys.argv[1], sys.argv[2]
PAGES = 5  # Result Colors, Viewer Colors, Data Editor, Windowing, Internet
actions = 0


def setting(s, name):
    s.command("display c(%s)" % name)
    m = re.findall(r"^\. display c\(%s\)\n(.*)$" % name, s.log_text(), re.M)
    return m[-1].strip() if m else None


def open_sheet(s):
    """Edit > Preferences > General Preferences... (the Edit menu's last item)."""
    global actions
    actions += 1
    activate(s.main)
    choose("alt+e", "Up", "Right", "Return")
    w = s.wait_title("^General Preferences$")
    if w:
        focused(w)
    return w


def internet_box(w, n):
    """Goes to the Internet page (Ctrl+Tab) and clicks its n-th check box (0:
    Use HTTP Proxy, 1: Use HTTP Proxy Authorization, 2: Enable automatic
    update checking, 3: Always prompt before checking)."""
    global actions
    actions += 1
    key(*["ctrl+Tab"] * (PAGES - 1))
    click(w, 28, [56, 139, 220, 247][n])


def button(w, which):
    """Clicks the sheet's OK, Cancel or Apply button (the bottom row, right-aligned)."""
    global actions
    actions += 1
    _, _, width, height = geometry(w)
    click(w, width - {"OK": 223, "Cancel": 130, "Apply": 51}[which], height - 26)


s = Session(orvex, work)
try:
    w = open_sheet(s) if s.main else None
    if w:
        # Each page in turn, back to the first.
        for page in range(PAGES):
            s.shot("page-%d" % page)
            key("ctrl+Tab")
            actions += 1
    if w:
        internet_box(w, 0)
        s.shot("proxy-on")
        button(w, "Apply")
        button(w, "Cancel")  # Cancel puts back what the sheet opened with, Apply or not
        s.gone("^General Preferences$")
        check(setting(s, "httpproxy") == "off", "Cancel after Apply kept Use HTTP Proxy")
    w = open_sheet(s) if s.main else None
    if w:
        internet_box(w, 0)
        button(w, "Apply")
        button(w, "OK")
        s.gone("^General Preferences$")
        check(setting(s, "httpproxy") == "on", "Apply and OK did not keep Use HTTP Proxy: %r" %
              setting(s, "httpproxy"))
    w = open_sheet(s) if s.main else None
    if w:
        internet_box(w, 2)
        button(w, "Cancel")
        s.gone("^General Preferences$")
        check(setting(s, "update_query") == "on", "Cancel kept the change of automatic update checking")
    w = open_sheet(s) if s.main else None
    if w:
        internet_box(w, 3)
        s.shot("prompt-off")
        button(w, "OK")
        s.gone("^General Preferences$")
        check(setting(s, "update_prompt") == "off", "OK did not keep the prompt before checking: %r" %
              setting(s, "update_prompt"))
    if s.main:
        # The program ends as a user ends it, saving its preferences.
        actions += 1
        s.command("exit, clear", wait=False)
        check(wait_for(lambda: s.p.poll() is not None, "exit, clear did not end the program", 30),
              "the program is still running")
finally:
    s.close()

# The program started anew in the same home folder finds the kept settings
# (in a log of its own).
if os.path.exists(os.path.join(work, "drive.log")):
    os.replace(os.path.join(work, "drive.log"), os.path.join(work, "drive-first.log"))
s = Session(orvex, work)
try:
    if s.main:
        actions += 1
        check(setting(s, "httpproxy") == "on", "Use HTTP Proxy was not kept after a restart")
        check(setting(s, "update_prompt") == "off", "the prompt before checking was not kept after a restart")
        check(setting(s, "update_query") == "on", "automatic update checking changed after a restart")
    w = open_sheet(s) if s.main else None
    if w:
        key(*["ctrl+Tab"] * (PAGES - 1))
        s.shot("internet-after-restart")
        key("Escape")
        s.gone("^General Preferences$")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
