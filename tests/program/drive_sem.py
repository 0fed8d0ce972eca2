"""The SEM Builder driven as a user drives it, on a desktop with a window
manager, over the stand-in diagram model of the window tests
(tests/qt/fixtures/sem_model.do, which records every signal it receives in
the globals sem_signal_1, sem_signal_2, ...): the diagram's window titled
after it and given the keyboard, the menu bar's Select All,
Clone Model and the Settings menu's Automation, Text and Settings
Defaults, the accelerators Ctrl+A, Ctrl+D and Delete, and the tool keys,
each checked by the signal the model received;
and File > Exit closing the window. Usage: drive_sem.py ORVEX WORKDIR
(DISPLAY set)."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive_session import (Session, activate, check, choose, failures, focused, key, titles,  # noqa: E402
                           wait_for)

orvex, work = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "qt", "fixtures", "sem_model.do")) as f:
    model = f.read()
with open(os.path.join(work, "semdrive.do"), "w") as f:
    f.write(model)
    f.write("vima: sg__global.signal(\"d1\", \"Draw\", `\"\"', \"\")\n")
s = Session(orvex, work)
actions = 0


def signals():
    """The signals the model received, as "id|name|args|undo", read through the log."""
    s.command('display "$sem_signals"')
    m = re.findall(r'\. display "\$sem_signals"\n([0-9]*)\n', s.log_text())
    return int(m[-1]) if m and m[-1] else 0


def last_signal(n):
    s.command('display "$sem_signal_%d"' % n)
    m = re.findall(r'\. display "\$sem_signal_%d"\n(.*)\n' % n, s.log_text())
    return m[-1] if m else ""


def expect(what, do, signal):
    """Does an action in the diagram's window and checks the one signal it sent."""
    global actions
    actions += 1
    before = signals()
    activate(win)
    do()
    after = wait_for(lambda: signals() > before and signals(), "%s sent no signal" % what, 15)
    if after:
        got = last_signal(after)
        check(re.match(signal, got), "%s sent %r, not %r" % (what, got, signal))


try:
    win = None
    if s.main:
        s.command("do semdrive.do")
        actions += 1
        win = s.wait_title("^SEM Builder - ")
    if win:
        focused(win, "the SEM Builder did not take the keyboard")
        s.shot("diagram")
        expect("Edit > Select All", lambda: choose("alt+e", "a"), r"^d1\|Selected\|0 1 2 3\|")
        expect("Ctrl+D (Deselect)", lambda: key("ctrl+d"), r"^d1\|Selected\|\|")
        expect("Ctrl+A (Select All)", lambda: key("ctrl+a"), r"^d1\|Selected\|0 1 2 3\|")
        expect("Delete", lambda: key("Delete"), r"^d1\|Delete\|\|$")
        # The tool keys, and Select (S) back to the pointer.
        expect("O (Add Observed Variable)", lambda: key("o"), r"^d1\|ModeChange\|ObservedVariable\|")
        expect("L (Add Latent Variable)", lambda: key("l"), r"^d1\|ModeChange\|LatentVariable\|")
        expect("P (Add Path)", lambda: key("p"), r"^d1\|ModeChange\|Path\|")
        expect("C (Add Covariance)", lambda: key("c"), r"^d1\|ModeChange\|Covariance\|")
        expect("S (Select)", lambda: key("s"), r"^d1\|ModeChange\|Pointer\|")
        # The Settings menu's dialogs and defaults.
        expect("Settings > Automation...", lambda: choose("alt+i", "a"), r"^d1\|LaunchDlg\|automation\|")
        expect("Settings > Text...", lambda: choose("alt+i", "t"), r"^d1\|LaunchDlg\|text_prop text\|")
        expect("Settings > Settings Defaults", lambda: choose("alt+i", "Up", "Return"), r"^d1\|ClearPrefs\|")
        expect("Edit > Clone Model", lambda: choose("alt+e", "Up", "Return"), r"^d1\|Clone\|")
        # File > Exit closes the window (the diagram unchanged as far as the window knows).
        activate(win)
        actions += 1
        choose("alt+f", "x")
        s.gone("^SEM Builder - ")
        s.shot("closed")
    print("actions driven:", actions, titles())
finally:
    s.close()
sys.exit(1 if failures else 0)
