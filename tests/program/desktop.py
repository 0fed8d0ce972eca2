"""A session of the windowed program on a virtual display with a window
manager (openbox), driven as a user drives it: keys and lines typed with
xdotool, windows found by their titles, the log of the session read back.
Shared by the drives of the program's windows."""
import os
import subprocess
import time

from xwindows import check, wait_for, window  # noqa: F401

MAIN_TITLE = "^([0-9]+ - )?Orvex/XQ 12\\.1$"


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True).stdout.strip()


def active():
    return run("xdotool", "getactivewindow")


def title_of(win):
    return run("xdotool", "getwindowname", win)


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


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=False)


def type_line(text):
    type_text(text)
    subprocess.run(["xdotool", "key", "Return"], check=False)


def shot(path):
    """A picture of the whole display."""
    subprocess.run(["import", "-window", "root", path], check=False)


def same(a, b):
    return bool(a and b) and int(a) == int(b)


class Session:
    """The window manager and one copy of the program in WORK, its output
    logged to session.log from the first typed line on."""

    def __init__(self, orvex, work, args=("-q",)):
        self.work = work
        self.wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").find("window id") >= 0,
                 "openbox did not start")
        self.err = open(os.path.join(work, "err.txt"), "w")
        self.p = subprocess.Popen([orvex] + list(args), cwd=work, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=self.err)
        self.main = wait_for(lambda: window(MAIN_TITLE), "no main window on the display")
        if self.main:
            subprocess.run(["xdotool", "windowactivate", "--sync", self.main], check=False)
            wait_for(lambda: same(active(), self.main), "the main window did not become active")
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
        if self.p:
            self.p.terminate()
            try:
                self.p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()
        self.wm.terminate()
        self.wm.wait()
        self.err.close()
