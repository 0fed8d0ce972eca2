#!/usr/bin/env python3
"""Start of the windowed program to its first painted main window, through
the program on the offscreen platform.

Usage: bench/window_start.py [build/orvex] [runs]
Each run starts `orvex` (built with -DORVEX_GUI=ON) with a fresh runtime
folder and a preference file that persists from run to run, as a user's
does; the program notes the first paint of its main window on standard
error (ORVEX_NOTE_FIRST_PAINT=1), the time from the start to that note is
taken, and the program is ended. Prints the median and the slowest run in
milliseconds. The target is at most 1,500 ms.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

args = sys.argv[1:]
exe = os.path.abspath(args[0] if args else "build/orvex")
runs = int(args[1]) if len(args) > 1 else 9


def run_once(env, cwd):
    t0 = time.perf_counter()
    p = subprocess.Popen([exe, "-q"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, env=env, cwd=cwd)
    try:
        for line in p.stderr:
            if b"main window painted" in line:
                return (time.perf_counter() - t0) * 1000
        raise SystemExit("the program ended without painting its main window")
    finally:
        p.terminate()
        p.wait(30)


with tempfile.TemporaryDirectory() as home:
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen", ORVEX_NOTE_FIRST_PAINT="1")
    env.pop("ORVEXDIR", None)
    times = []
    for i in range(runs + 2):
        t = run_once(env, home)
        if i >= 2:  # the first runs warm the page cache and write the preferences
            times.append(t)
    print(f"window start {exe}: median {statistics.median(times):.1f} ms, "
          f"slowest {max(times):.1f} ms over {runs} runs (target 1500 ms)")
