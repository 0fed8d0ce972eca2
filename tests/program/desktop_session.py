"""The windowed program on a desktop with a window manager (openbox on the
virtual display). Typing: a graph drawn by a typed command appears without
taking the keyboard from the Command window, and keys typed while the graph
window holds the focus still reach the Command window, Return included; each
typed command's output is in the log when the command ends. Copies: only the
copies of this user on this display are counted in the title (a copy started
for another display is not), and a second main window does not lie exactly
over the first.
Usage: desktop_session.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwindows import (MAIN_TITLE, activate_main, active, check, failures, measure_until, read_lines,  # noqa: E402
                      same, start_openbox, stop, title_of, type_line, wait_for, window)

orvex, work = sys.argv[1], sys.argv[2]


def log_lines():
    return read_lines(os.path.join(work, "focus.log"))


def geometry(win):
    r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", win], capture_output=True, text=True)
    g = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
    return (g.get("X"), g.get("Y"))


wm = start_openbox()
err = open(os.path.join(work, "err.txt"), "w")
p = None
try:
    # A copy of the program for another display (it cannot open that one and
    # runs as the console program, waiting for input) is not a copy here.
    elsewhere = subprocess.Popen([orvex, "-q"], cwd=work, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=dict(os.environ, DISPLAY=":9999"))
    p = subprocess.Popen([orvex, "-q"], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=err)
    main = wait_for(lambda: window(MAIN_TITLE), "no main window on the display")
    if main:
        check(title_of(main) == "Orvex/XQ 12.1", "the first copy is titled %r" % title_of(main))
    if main:
        activate_main(main)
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
    # A second copy on this display: counted, and placed off the first.
    second = subprocess.Popen([orvex, "-q"], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        other = wait_for(lambda: window("^2 - Orvex/XQ 12\\.1$"),
                         "no main window titled \"2 - Orvex/XQ 12.1\" for the second copy")
        if main and other:
            # the place the program gives the copy, once it has given it
            measure_until(lambda: geometry(other), lambda g: g != geometry(main), 10)
            check(geometry(main) != geometry(other),
                  "the second main window lies exactly over the first at %r" % (geometry(main),))
    finally:
        second.terminate()
        second.wait(timeout=20)
        elsewhere.stdin.close()
        elsewhere.wait(timeout=20)
finally:
    stop(p, wm, err)
sys.exit(1 if failures else 0)
