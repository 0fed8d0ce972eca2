"""Typing in the windowed program on a desktop with a window manager
(openbox on the virtual display): a graph drawn by a typed command appears
without taking the keyboard from the Command window, and keys typed while the
graph window holds the focus still reach the Command window, Return included.
Each typed command's output is in the log when the command ends.
Usage: window_focus.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import time

orvex, work = sys.argv[1], sys.argv[2]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def wait_for(pred, what, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        got = pred()
        if got:
            return got
        time.sleep(0.1)
    check(False, what)
    return None


def window(title):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                       capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None


def active():
    r = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
    return r.stdout.strip()


def log_lines():
    try:
        with open(os.path.join(work, "focus.log")) as f:
            return f.read().splitlines()
    except OSError:
        return []


def type_line(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=False)
    subprocess.run(["xdotool", "key", "Return"], check=False)


def same(a, b):
    return a and b and int(a) == int(b)


wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
err = open(os.path.join(work, "err.txt"), "w")
p = None
try:
    wait_for(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                                    text=True).stdout.find("window id") >= 0, "openbox did not start")
    p = subprocess.Popen([orvex, "-q"], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=err)
    main = wait_for(lambda: window("^([0-9]+ - )?Orvex/XQ 12\\.1$"), "no main window on the display")
    if main:
        subprocess.run(["xdotool", "windowactivate", "--sync", main], check=False)
        wait_for(lambda: same(active(), main), "the main window did not become active")
        for line in ["log using focus.log, text", "set obs 10", "gen x = _n", "graph7 x x"]:
            type_line(line)
        graph = wait_for(lambda: window("^Graph$"), "the graph window did not appear")
        time.sleep(0.5)
        check(same(active(), main), "the new graph window took the keyboard from the main window")
        type_line("display 6*7")
        type_line("display 7*8")
        wait_for(lambda: "56" in log_lines(), "the lines typed after the graph did not run: %r" % log_lines()[-6:])
        check(". display 6*7" in log_lines() and "42" in log_lines(), "display 6*7: %r" % log_lines()[-6:])
        if graph:
            # With the graph window active, typing goes on in the Command window.
            subprocess.run(["xdotool", "windowactivate", "--sync", graph], check=False)
            wait_for(lambda: same(active(), graph), "the graph window did not become active")
            type_line("display 8*9")
            type_line("display 9*9")
            wait_for(lambda: "81" in log_lines(), "lines typed in the graph window did not run: %r" % log_lines()[-6:])
            check("72" in log_lines(), "display 8*9 typed in the graph window: %r" % log_lines()[-6:])
finally:
    if p:
        p.terminate()
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    wm.terminate()
    wm.wait()
    err.close()
sys.exit(1 if failures else 0)
