"""The Data Editor's Snapshots pane driven as a user drives it, on a desktop
with a window manager: the pane shown by its toolbar button, a snapshot
taken with the proposed label and one with a typed label (Add), the first
relabelled (Change Label), the data changed and put back from the first
(Restore, its question answered Yes; a double-click on a row asks the same,
answered No), and the second removed (Remove, Yes). Each button's command is
read from the session's log and the data from a typed `display`.
Usage: drive_de_snapshots.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import Session, activate, check, click, failures, focused, key, typed, xdo  # noqa: E402

orvex, work = sys.argv[1], sys.argv[2]
s = Session(orvex, work)
actions = 0

# Places inside the editor: the toolbar's Snapshots button, the pane's
# buttons and its rows.
SNAPSHOTS = (454, 38)
BUTTON = {"Add": (23, 121), "Remove": (76, 121), "Change Label": (166, 121), "Restore": (255, 121)}


def row(n):
    return 30, 163 + 15 * (n - 1)


def values():
    s.command('display "x:" x[1] " " x[2] " " x[3]')
    m = re.findall(r"^x:(.*)$", s.log_text(), re.M)
    return m[-1].split() if m else []


def press(name, title, answer, line, select=None):
    """Selects a row (when given), presses the pane's button, answers the box
    titled so (keys) and waits for the command the pane queued."""
    global actions
    actions += 1
    activate(de)
    if select:
        click(de, *row(select))
    click(de, *BUTTON[name])
    box = s.wait_title(title)
    if box:
        focused(box)
        s.shot(name.replace(" ", "-"))
        answer()
        s.gone(title)
        if line:
            s.wait_log(". " + line)


def label(text):
    def answer():
        key("ctrl+a")
        typed(text)
        key("Return")
    return answer


try:
    de = None
    if s.main:
        for line in ["set obs 3", "generate x = _n", "edit"]:
            s.command(line)
        de = s.wait_title("^Data Editor \\(Edit\\)$")
    if de:
        focused(de, "the new editor did not take the keyboard")
        actions += 1
        click(de, *SNAPSHOTS)
        s.shot("pane")
        press("Add", "^Add Snapshot$", lambda: key("Return"), 'snapshot save, label("Snapshot 1")')
        s.command("replace x = 10 * x")
        press("Add", "^Add Snapshot$", label("tens"), 'snapshot save, label("tens")')
        press("Change Label", "^Change Label for Snapshot$", label("ones"), 'snapshot label 1 "ones"', select=1)
        s.command("replace x = 0")
        press("Restore", "^Restore Snapshot$", lambda: key("Return"), "snapshot restore 1", select=1)
        check(values() == ["1", "2", "3"], "Restore left x %r" % values())
        # A double-click on a row asks the same; No leaves the data as it is.
        actions += 1
        activate(de)
        xdo("mousemove", "--window", de, *map(str, row(2)))
        xdo("click", "--repeat", "2", "1")
        box = s.wait_title("^Restore Snapshot$")
        if box:
            focused(box)
            key("Escape")
            s.gone("^Restore Snapshot$")
        check(values() == ["1", "2", "3"], "No to the double-click's Restore changed x to %r" % values())
        check("snapshot restore 2" not in s.log_text(), "No to the double-click's Restore restored snapshot 2")
        press("Remove", "^Remove Snapshots$", lambda: key("Return"), "snapshot erase 2", select=2)
        s.command("snapshot list")
        log = s.log_text()
        listed = log.split(". snapshot list")[-1]
        check("snapshot 1 (ones)" in listed and "snapshot 2" not in listed,
              "snapshot list after the pane's work: %r" % listed)
        s.shot("done")
    print("actions driven:", actions)
finally:
    s.close()
sys.exit(1 if failures else 0)
