"""What the program tests that drive the windows on a virtual X display
share: the failures found, a check, a wait for a condition, the first
visible window whose title matches, xdotool's answers about the windows,
typed text, the window manager and the program started beside it and ended
after the drive, and a text log read back."""
import os
import subprocess
import time

failures = []

# The main window's title (a copy after the first is numbered "2 - ", ...).
MAIN_TITLE = "^([0-9]+ - )?Orvex/XQ 12\\.1$"


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def wait_for(pred, what, seconds=30):
    """pred's first true value within the seconds; else a failure told by
    what (a text, or a function giving it as things stand at the end)."""
    end = time.time() + seconds
    while time.time() < end:
        got = pred()
        if got:
            return got
        time.sleep(0.1)
    check(False, what() if callable(what) else what)
    return None


def measure_until(measure, holds, seconds=15):
    """measure()'s value once holds(value) is true, measured again every tenth
    of a second while it is not (a window drawn again, a file written, a
    title changed come when the program gets to them); after the seconds,
    the last value measured, for the caller's check to report. Records no
    failure itself."""
    end = time.time() + seconds
    while True:
        value = measure()
        if holds(value) or time.time() >= end:
            return value
        time.sleep(0.1)


def window(title):
    """The X id of the first visible window whose title matches the pattern, or None."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None


def xdo(*args):
    """xdotool's answer to a request, stripped."""
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def active():
    return xdo("getactivewindow")


def title_of(win):
    return xdo("getwindowname", win) if win else ""


def same(a, b):
    """Whether two X ids name the same window."""
    return bool(a) and bool(b) and int(a) == int(b)


def type_text(text, delay=20):
    subprocess.run(["xdotool", "type", "--delay", str(delay), text], check=False)


def type_line(text, delay=20):
    type_text(text, delay)
    subprocess.run(["xdotool", "key", "Return"], check=False)


def read_lines(path):
    """The lines of a text file (a session's log), none while it is missing."""
    try:
        with open(path) as f:
            return f.read().splitlines()
    except OSError:
        return []


def start_openbox(env=None):
    """The window manager on the display, started and waited for."""
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    wait_for(lambda: wm_check_window_alive(env), "openbox did not start")
    return wm


def wm_check_window_alive(env=None):
    """Whether the root window names a window manager's check window that
    still exists: the display is never reset between the sessions of one
    test, so a window manager that has ended leaves the property behind,
    naming a window that is gone."""
    root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                          text=True, env=env).stdout
    if "window id" not in root:
        return False
    win = root.split()[-1]
    return subprocess.run(["xprop", "-id", win, "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                          text=True, env=env).returncode == 0


def start_program(orvex, work, args=("-q",), env=None):
    """The program started in WORK, its error output in err.txt there: the
    process and the open err.txt."""
    err = open(os.path.join(work, "err.txt"), "w")
    p = subprocess.Popen([orvex] + list(args), cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=err, env=env)
    return p, err


def activate_main(main):
    """Gives the main window the keyboard and waits until it is active."""
    subprocess.run(["xdotool", "windowactivate", "--sync", main], check=False)
    return wait_for(lambda: same(active(), main), "the main window did not become active")


def stop(p, wm, err):
    """Ends the program (killed when it does not end within 20 seconds) and
    the window manager, and closes err.txt."""
    if p:
        p.terminate()
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    if wm:
        wm.terminate()
        wm.wait()
    if err:
        err.close()
