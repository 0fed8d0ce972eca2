"""The SEM Builder's other tool keys and menus driven as a user drives them,
on a desktop with a window manager, over the stand-in diagram model of the
window tests (tests/qt/fixtures/sem_model.do, which records every signal
it receives): the tool keys M, Shift+O, Shift+L, R and T, Ctrl+N, the
Object menu (Properties, Align > Horizontal Top and Vertical Right,
Deselect, Delete), the Estimation menu (Estimate, Clear Estimates), the
Settings menu's Variables and Connections submenus, each checked by the
signal the model received; and Ctrl+C copying the diagram as a picture.
The quick set drives the tool keys and the Object menu's Properties, Align >
Horizontal Top and Delete; the whole set (ORVEX_WINDOW_DRIVES=whole) the
rest too.
Usage: drive_sem_menus.py ORVEX WORKDIR (DISPLAY set)."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, failures, focused, key, menus_open,  # noqa: E402
                           titles, wait_for)

orvex, work = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "qt", "fixtures", "sem_model.do")) as f:
    model = f.read()
with open(os.path.join(work, "semdrive.do"), "w") as f:
    f.write(model)
    f.write("vima: sg__global.signal(\"d1\", \"Draw\", `\"\"', \"\")\n")
s = Session(orvex, work)
actions = 0


def global_text(name):
    """A global of the model, read back through the log."""
    s.command('display "$%s"' % name)
    m = re.findall(r'\. display "\$%s"\n(.*)\n' % re.escape(name), s.log_text())
    return m[-1] if m else ""


def count():
    n = global_text("sem_signals")
    return int(n) if n.isdigit() else 0


def expect(what, do, signal):
    """Does an action in the diagram's window and checks the last signal it sent."""
    global actions
    actions += 1
    before = count()
    activate(win)
    do()
    after = wait_for(lambda: count() > before and count(), "%s sent no signal" % what, 15)
    if not after:
        s.shot("no-signal")
    if after:
        got = global_text("sem_signal_%d" % after)
        check(re.match(signal, got), "%s sent %r, not %r" % (what, got, signal))


def next_menu(opener, *steps):
    """Opens a menu of the bar, goes Left to the menu before it on the bar
    (the menu bar has two E letters: Edit and Estimation), then the steps."""
    n = len(menus_open())
    key(opener)
    wait_for(lambda: len(menus_open()) > n, "the menu of %r did not open" % opener, 10)
    key("Left")
    for st in steps:
        key(st)
    wait_for(lambda: not menus_open(), "the menu stayed open", 10)


try:
    win = None
    if s.main:
        s.command("do semdrive.do")
        actions += 1
        win = s.wait_title("^SEM Builder - ")
    if win:
        focused(win, "the SEM Builder did not take the keyboard")
        for keys, mode in [("m", "MeasurementModel"), ("shift+o", "ObservedVariablesSet"),
                           ("shift+l", "LatentVariablesSet"), ("r", "RegressionModel"), ("t", "mSemAddText")]:
            expect(keys, lambda: key(keys), r"^d1\|ModeChange\|%s\|" % mode)
        s.shot("text-tool")
        expect("s", lambda: key("s"), r"^d1\|ModeChange\|Pointer\|")
        # The Object menu's items need a selection.
        expect("Ctrl+A", lambda: key("ctrl+a"), r"^d1\|Selected\|0 1 2 3\|")
        expect("Object > Properties...", lambda: choose("alt+o", "Return"), r"^d1\|SelectionsDlg\|\|")
        expect("Object > Align > Horizontal Top", lambda: choose("alt+o", 1, "Right", "Return"),
               r"^d1\|Align\|htop\|align top$")
        expect("Ctrl+A", lambda: key("ctrl+a"), r"^d1\|Selected\|0 1 2 3\|")
        expect("Object > Delete", lambda: choose("alt+o", "Up", "Return"), r"^d1\|Delete\|\|")
    if win and os.environ.get("ORVEX_WINDOW_DRIVES") == "whole":
        # The rest belongs to the whole set (ORVEX_WINDOW_DRIVES=whole), to keep the quick set short.
        expect("Ctrl+A", lambda: key("ctrl+a"), r"^d1\|Selected\|0 1 2 3\|")
        expect("Object > Align > Vertical Right", lambda: choose("alt+o", 1, "Right", "Up", "Return"),
               r"^d1\|Align\|vright\|align right$")
        expect("Ctrl+A", lambda: key("ctrl+a"), r"^d1\|Selected\|0 1 2 3\|")
        expect("Object > Deselect", lambda: choose("alt+o", 2, "Return"), r"^d1\|Selected\|\|")
        expect("Estimation > Estimate", lambda: next_menu("alt+i", "Return"), r"^d1\|Estimate\|\|")
        expect("Estimation > Clear Estimates", lambda: next_menu("alt+i", "Down", "Return"), r"^d1\|ClearEst\|\|")
        expect("Settings > Variables > All...", lambda: choose("alt+i", 1, "Right", "Return"),
               r"^d1\|LaunchDlg\|variables_prop allnodes\|")
        expect("Settings > Variables > Observed Error...", lambda: choose("alt+i", 1, "Right", "Up", "Return"),
               r"^d1\|LaunchDlg\|variables_prop oerror\|")
        expect("Settings > Connections > Paths...", lambda: choose("alt+i", 2, "Right", 1, "Return"),
               r"^d1\|LaunchDlg\|connections_prop path\|")
        # Ctrl+C puts the diagram on the clipboard as a picture.
        activate(win)
        actions += 1
        key("ctrl+c")
        def targets():
            return subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"],
                                  capture_output=True, text=True).stdout
        check(wait_for(lambda: "image/" in targets(), "the clipboard offers %r" % targets()),
              "Ctrl+C put no picture of the diagram on the clipboard")
        # Ctrl+N asks the model for a new diagram.
        expect("Ctrl+N", lambda: key("ctrl+n"), r"^\|New\|\|$")
    print("actions driven:", actions, titles())
finally:
    s.close()
sys.exit(1 if failures else 0)
