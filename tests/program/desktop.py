"""A session of the windowed program on a virtual display with a window
manager (openbox), driven as a user drives it: keys and lines typed with
xdotool, windows found by their titles, the log of the session read back.
Shared by the drives of the program's windows."""
import os
import subprocess
import time

from xwindows import (MAIN_TITLE, activate_main, active, check, same, start_openbox, start_program, stop,  # noqa: F401
                      title_of, type_line, type_text, wait_for, window)


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True).stdout.strip()


def visible_windows():
    """(id, title) of every visible window with a title."""
    out = []
    for w in run("xdotool", "search", "--onlyvisible", "--name", ".").split():
        out.append((w, title_of(w)))
    return out


def key(*names):
    for n in names:
        subprocess.run(["xdotool", "key", n], check=False)
        time.sleep(0.3)


def shot(path):
    """A picture of the whole display."""
    subprocess.run(["import", "-window", "root", path], check=False)


class Session:
    """The window manager and one copy of the program in WORK, its output
    logged to session.log from the first typed line on."""

    def __init__(self, orvex, work, args=("-q",)):
        self.work = work
        self.wm = start_openbox()
        self.p, self.err = start_program(orvex, work, args)
        self.main = wait_for(lambda: window(MAIN_TITLE), "no main window on the display")
        if self.main:
            activate_main(self.main)
            type_line("log using session.log, text replace")
            wait_for(lambda: "log type" in self.log(), "the session log did not open")

    def log(self):
        """The session log with wrapped lines joined again ("> " goes on a
        line), so that checks do not depend on the work folder's path."""
        try:
            with open(os.path.join(self.work, "session.log")) as f:
                return f.read().replace("\n> ", "")
        except OSError:
            return ""

    def runs(self, line, result, what, seconds=15):
        """Types LINE for the Command window and waits for RESULT in the log."""
        type_line(line)
        return wait_for(lambda: result in self.log(), what, seconds)

    def end(self):
        stop(self.p, self.wm, self.err)
